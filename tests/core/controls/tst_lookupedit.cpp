#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/controls/LookupEdit.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QClipboard>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

using namespace dc;

namespace {

// A window with the lookup edit between two plain edits.
struct Window {
    QList<TResultRec> chosen;
    QWidget window;
    QLineEdit *prior = new QLineEdit(&window);
    TDictionaryExEdit *edit = new TDictionaryExEdit(&window);
    QLineEdit *next = new QLineEdit(&window);

    Window()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(prior);
        layout->addWidget(edit);
        layout->addWidget(next);
        edit->SQL = QStringLiteral("SELECT StaffName, StaffSpellCode, StaffCode, StaffID FROM t_lookup_staff WHERE StaffID <> ?");
        edit->SQLArgs = {-1};
        edit->setIndexFieldName(QStringLiteral("STAFFSPELLCODE;STAFFCODE"));
        edit->ValueFieldName = QStringLiteral("StaffID");
        edit->Columns = {{QStringLiteral("StaffName"), QStringLiteral("姓名"), 80},
                         {QStringLiteral("StaffSpellCode"), QStringLiteral("拼音"), 60},
                         {QStringLiteral("StaffCode"), QString(), 60}};
        edit->NextControl = next;
        edit->PriorControl = prior;
        QObject::connect(edit, &TDictionaryExEdit::OnSelected, &window, [this](const TResultRec &r) { chosen << r; });
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the test window did not become active");
        edit->setFocus();
    }

    QStringList shownNames() const
    {
        QStringList out;
        const QAbstractItemModel *m = edit->dropDown()->dbgrd_Dictionary->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString();
        return out;
    }
};

} // namespace

class TstLookupEdit : public QObject {
    Q_OBJECT
    test::TestDatabase m_db;
    QStringList m_messages;

private Q_SLOTS:
    void initTestCase()
    {
        DC_OPEN_DB(m_db);
        ExecSQLText(QStringLiteral("CREATE TABLE t_lookup_staff (StaffID INTEGER PRIMARY KEY, StaffName VARCHAR(20), "
                                   "StaffSpellCode VARCHAR(20), StaffCode VARCHAR(10))"));
        const QList<QVariantList> rows = {{1, "张三", "ZS", "0003"}, {2, "赵四", "zs", "0001"},
                                          {3, "李四", "LS", "0002"}, {4, "王五", "WW", "0004"}};
        for (const QVariantList &r : rows)
            ExecSQLText(QStringLiteral("INSERT INTO t_lookup_staff VALUES (?, ?, ?, ?)"), r);
        setMessageHook([this](const QString &t, int) {
            m_messages << t;
            return 1;
        });
    }
    void init() { m_messages.clear(); }

    void sortedByEveryIndexFieldSearchedByTheFirst()
    {
        Window w;
        QTest::keyClick(w.edit, Qt::Key_Z); // lower-case z: typed without Shift
        QVERIFY(w.edit->isDroppedDown());
        QCOMPARE(w.edit->text(), QStringLiteral("Z"));
        QCOMPARE(w.shownNames(), (QStringList{"张三", "赵四"}));
        QTest::keyClick(w.edit, Qt::Key_Backspace);
        // Sorted by the spell code, then the code; "zs" and "ZS" tie on neither text.
        QCOMPARE(w.shownNames(), (QStringList{"李四", "王五", "张三", "赵四"}));
        QTest::keyClick(w.edit, Qt::Key_0); // the code is not searched
        QCOMPARE(w.shownNames(), QStringList{});
        QCOMPARE(QApplication::focusWidget(), w.edit); // the list never takes the focus
    }

    void enterTakesTheRowAndMovesOn()
    {
        Window w;
        QTest::keyClicks(w.edit, QStringLiteral("s"));
        QCOMPARE(w.shownNames(), (QStringList{"李四", "张三", "赵四"}));
        QTest::keyClick(w.edit, Qt::Key_Down);
        QCOMPARE(w.edit->text(), QStringLiteral("S"));
        QTest::keyClick(w.edit, Qt::Key_Return);
        QVERIFY(!w.edit->isDroppedDown());
        QCOMPARE(w.edit->text(), QStringLiteral("张三"));
        QCOMPARE(w.edit->SelectedValue, QStringLiteral("1"));
        QCOMPARE(w.chosen.size(), 1);
        QCOMPARE(w.chosen.first().Values, (QStringList{"张三", "ZS", "0003"}));
        QCOMPARE(w.chosen.first().ValueByName(QStringLiteral("staffcode")), QStringLiteral("0003"));
        QCOMPARE(w.chosen.first().Count(), 2);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, w.chosen.first().Value(3));
        QCOMPARE(QApplication::focusWidget(), w.next);

        // A click reopens on the chosen row with the text kept; Backspace
        // takes the whole Chinese character.
        QTest::mouseClick(w.edit, Qt::LeftButton);
        QVERIFY(w.edit->isDroppedDown());
        QCOMPARE(w.edit->currentRow(), 2);
        w.edit->end(false);
        QTest::keyClick(w.edit, Qt::Key_Backspace);
        QCOMPARE(w.edit->text(), QStringLiteral("张"));
    }

    void escRestoresTheTextOfBefore()
    {
        Window w;
        w.edit->setText(QStringLiteral("ABC"));
        w.edit->SelectedValue = QStringLiteral("9");
        QTest::keyClicks(w.edit, QStringLiteral("xy"));
        QCOMPARE(w.edit->text(), QStringLiteral("XY"));
        QTest::keyClick(w.edit, Qt::Key_Escape);
        QVERIFY(!w.edit->isDroppedDown());
        QCOMPARE(w.edit->text(), QStringLiteral("ABC"));
        QCOMPARE(w.edit->selectedText(), QStringLiteral("ABC"));
        QCOMPARE(QApplication::focusWidget(), w.edit); // what is typed next goes here, not to the next field
        QVERIFY(w.chosen.isEmpty());
        // Closed: Esc moves on, Up moves back.
        w.edit->setFocus();
        QTest::keyClick(w.edit, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), w.next);
        w.edit->setFocus();
        QTest::keyClick(w.edit, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w.prior);
    }

    void closedEditTakesOnlyLettersDigitsAndDots()
    {
        Window w;
        w.edit->setText(QStringLiteral("A"));
        QTest::keyClicks(w.edit, QStringLiteral(" .-,"));
        QCOMPARE(w.edit->text(), QStringLiteral("A."));
        QVERIFY(!w.edit->isDroppedDown());
    }

    void leavingTheEdit()
    {
        Window w;
        QTest::keyClicks(w.edit, QStringLiteral("ww"));
        QVERIFY(w.edit->isDroppedDown());
        w.next->setFocus();
        QVERIFY(!w.edit->isDroppedDown());
        QCOMPARE(w.edit->text(), QStringLiteral("王五"));
        QCOMPARE(w.edit->SelectedValue, QStringLiteral("4"));

        w.edit->setFocus();
        w.edit->clear();
        w.prior->setFocus();
        QCOMPARE(w.edit->SelectedValue, QString());

        // Delete in the open list clears the value too.
        w.edit->SelectedValue = QStringLiteral("4");
        w.edit->setFocus();
        QTest::keyClick(w.edit, Qt::Key_Delete);
        QVERIFY(w.edit->isDroppedDown());
        QCOMPARE(w.edit->SelectedValue, QString());
    }

    // Whatever the operator does, SelectedValue is the row the text shows or
    // empty, never another row, so a save records the row that is shown.
    void textAndValueStayTogether()
    {
        Window w;
        QTest::keyClicks(w.edit, QStringLiteral("zs"));
        QTest::keyClick(w.edit, Qt::Key_Return);
        QCOMPARE(w.edit->SelectedValue, QStringLiteral("1"));

        const struct {
            const char *pasted;
            const char *text;
            const char *value;
        } pastes[] = {
            {"王五", "王五", "4"},  // another row's name: that row
            {" 李四 ", "李四", "3"}, // spaces around it
            {"nobody", "nobody", ""}, // no row: no value (the window refuses it)
        };
        for (const auto &p : pastes) {
            w.edit->setFocus();
            w.edit->selectAll();
            QGuiApplication::clipboard()->setText(QString::fromUtf8(p.pasted));
            w.edit->paste(); // as Ctrl+V or the context menu does
            QVERIFY(!w.edit->isDroppedDown());
            QCOMPARE(w.edit->SelectedValue, QString()); // the pasted text names nothing yet
            w.next->setFocus();
            QCOMPARE(w.edit->text(), QString::fromUtf8(p.text));
            QCOMPARE(w.edit->SelectedValue, QString::fromUtf8(p.value));
        }

        // Enter on a list that shows no row leaves no value behind.
        w.edit->setFocus();
        QTest::keyClicks(w.edit, QStringLiteral("ww"));
        QTest::keyClick(w.edit, Qt::Key_Return);
        QCOMPARE(w.edit->SelectedValue, QStringLiteral("4"));
        w.edit->setFocus();
        QTest::keyClicks(w.edit, QStringLiteral("q"));
        QCOMPARE(w.shownNames(), QStringList());
        QTest::keyClick(w.edit, Qt::Key_Return);
        QCOMPARE(w.edit->text(), QString());
        QCOMPARE(w.edit->SelectedValue, QString());
    }

    // Ctrl+A selects the whole text, with the list open or closed, and what
    // is typed then takes its place: a new choice, never the old text with
    // the new one behind it.
    void ctrlASelectsAllAndTypingReplacesIt_data()
    {
        QTest::addColumn<bool>("listOpen");
        QTest::newRow("list opened by a click") << true;
        QTest::newRow("list closed") << false;
    }
    void ctrlASelectsAllAndTypingReplacesIt()
    {
        QFETCH(bool, listOpen);
        Window w;
        w.edit->setText(QStringLiteral("王五")); // a window's preset
        w.edit->SelectedValue = QStringLiteral("4");
        if (listOpen)
            QTest::mouseClick(w.edit, Qt::LeftButton);
        QCOMPARE(w.edit->isDroppedDown(), listOpen);
        QTest::keyClick(w.edit, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(w.edit->text(), QStringLiteral("王五"));
        QCOMPARE(w.edit->selectedText(), QStringLiteral("王五"));
        QCOMPARE(w.edit->isDroppedDown(), listOpen);
        QTest::keyClicks(w.edit, QStringLiteral("ls"));
        QCOMPARE(w.edit->text(), QStringLiteral("LS"));
        QCOMPARE(w.shownNames(), QStringList{QStringLiteral("李四")});
        QTest::keyClick(w.edit, Qt::Key_Return);
        QCOMPARE(w.edit->text(), QStringLiteral("李四"));
        QCOMPARE(w.edit->SelectedValue, QStringLiteral("3"));
    }

    void openingFailures()
    {
        Window w;
        w.edit->setIndexFieldName(QStringLiteral(" "));
        QTest::mouseClick(w.edit, Qt::LeftButton);
        QCOMPARE(m_messages, QStringList{QStringLiteral("IndexFieldName not allow to empty value.")});
        QVERIFY(!w.edit->isDroppedDown());
        w.edit->setIndexFieldName(QStringLiteral("StaffSpellCode"));
        w.edit->SQL.clear();
        QVERIFY_THROWS_EXCEPTION(LookupError, w.edit->OpenLookup());
        w.edit->SQL = QStringLiteral("SELECT StaffName FROM t_lookup_staff");
        w.edit->SQLArgs.clear();
        QVERIFY_THROWS_EXCEPTION(LookupError, w.edit->OpenLookup()); // columns name missing fields
        w.edit->setConnection(QSqlDatabase());
        QVERIFY_THROWS_EXCEPTION(LookupError, w.edit->OpenLookup());
    }

    // Down in a closed edit opens the list on its current row, shown
    // selected; the next Down moves one row. Esc then closes it in place.
    void firstDownOpensOnTheCurrentRow()
    {
        Window w;
        QTest::keyClick(w.edit, Qt::Key_Down);
        QVERIFY(w.edit->isDroppedDown());
        QCOMPARE(w.edit->currentRow(), 0);
        const QTableView *grid = w.edit->dropDown()->dbgrd_Dictionary;
        QVERIFY(grid->selectionModel()->isRowSelected(0, {}));
        QCOMPARE(grid->palette().color(QPalette::Inactive, QPalette::Highlight),
                 grid->palette().color(QPalette::Active, QPalette::Highlight));
        QTest::keyClick(w.edit, Qt::Key_Down);
        QCOMPARE(w.edit->currentRow(), 1);
        QTest::keyClick(w.edit, Qt::Key_Escape);
        QVERIFY(!w.edit->isDroppedDown());
        QCOMPARE(QApplication::focusWidget(), w.edit);

        // A value left behind in an empty edit is no choice: the first row.
        w.edit->SelectedValue = QStringLiteral("1"); // 张三, third by spell code
        QTest::keyClick(w.edit, Qt::Key_Down);
        QCOMPARE(w.edit->currentRow(), 0);
        QTest::keyClick(w.edit, Qt::Key_Escape);

        // With a chosen row the list opens on it.
        w.edit->setText(QStringLiteral("张三"));
        w.edit->SelectedValue = QStringLiteral("1");
        QTest::keyClick(w.edit, Qt::Key_Down);
        QCOMPARE(w.edit->currentRow(), 2);
        QTest::keyClick(w.edit, Qt::Key_Return);
        QCOMPARE(w.edit->text(), QStringLiteral("张三"));
        QCOMPARE(QApplication::focusWidget(), w.next);
    }

    // The list opens under its edit, or above it at the screen's bottom
    // edge, and always whole on the screen.
    void dropDownOpensUnderItsEdit()
    {
        Window w;
        const QRect screen = w.window.screen()->availableGeometry();
        for (const int bottomGap : {400, 10}) {
            w.window.move(screen.left() + 20, screen.bottom() - bottomGap - w.window.height());
            QCoreApplication::processEvents();
            QTest::keyClick(w.edit, Qt::Key_Down);
            QVERIFY(w.edit->isDroppedDown());
            const QRect list = w.edit->dropDown()->geometry();
            const QRect edit(w.edit->mapToGlobal(QPoint(0, 0)), w.edit->size());
            QVERIFY2(screen.contains(list), qPrintable(QStringLiteral("list %1,%2").arg(list.x()).arg(list.y())));
            QCOMPARE(list.left(), edit.left());
            if (bottomGap > list.height())
                QCOMPARE(list.top(), edit.bottom() + 1);
            else
                QCOMPARE(list.bottom(), edit.top() - 1);
            QTest::keyClick(w.edit, Qt::Key_Escape);
        }
    }
};

QTEST_MAIN(TstLookupEdit)
#include "tst_lookupedit.moc"

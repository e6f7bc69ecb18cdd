/*
 * Tests the shared form controls: the number pad and its modal InputNumber wrapper, the combo box
 * that keeps a code list beside its texts, the framed group panel's piece layout, child forms and
 * work-area maximizing, reading hotkeys from captions, and pop-up placement. Most tests build a
 * fresh widget, press, click or resize it, and compare what it shows. The test database is opened
 * once for the class before any test runs. inputNumber depends on a zero-delay timer to reach the
 * modal pad from inside InputNumber's own event loop.
 */
#include "support/TestDatabase.h"
#include "core/controls/CaptionKeys.h"
#include "core/controls/ChildForm.h"
#include "core/controls/WindowFit.h"
#include "core/controls/ComboBoxCode.h"
#include "core/controls/GroupBoxOther.h"
#include "core/controls/NumberPad.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace dc;

namespace {

// Runs InputNumber and acts on the pad once it is up.
int inputNumberWith(int defaultValue, const std::function<void(TForm_Number *)> &act)
{
    // The timer is queued before InputNumber is called because that call does not return until the
    // pad closes; it fires once the modal loop runs, when the pad is the active modal widget. A
    // failing QVERIFY here returns only from the lambda, not from the test.
    QTimer::singleShot(0, [act] {
        auto *pad = qobject_cast<TForm_Number *>(QApplication::activeModalWidget());
        QVERIFY(pad);
        act(pad);
    });
    return InputNumber(defaultValue);
}

} // namespace

class TstControls : public QObject {
    Q_OBJECT
    test::TestDatabase m_db;

private Q_SLOTS:
    void initTestCase() { DC_OPEN_DB(m_db); }

    void numberPad_data()
    {
        QTest::addColumn<QString>("presses"); // digits, "b" = backspace
        QTest::addColumn<QString>("text");
        QTest::newRow("zero stays zero") << "0" << "0";
        QTest::newRow("leading zero goes") << "01" << "1";
        QTest::newRow("six digits at most") << "9999999" << "999999";
        QTest::newRow("backspace") << "123b" << "12";
        QTest::newRow("backspace to empty") << "5b" << "0";
        QTest::newRow("backspace on zero") << "b" << "0";
    }
    void numberPad()
    {
        QFETCH(QString, presses);
        QFETCH(QString, text);
        // Two pads get the same presses, one through its on-screen buttons and one through the
        // keyboard, so each row checks that both input paths end at the same text. For example,
        // with "9999999" the seventh 9 is dropped on both pads, which leaves 999999.
        TForm_Number buttons;
        TForm_Number keys;
        for (const QChar ch : presses) {
            if (ch == QLatin1Char('b')) {
                buttons.suiButton10->click();
                QTest::keyClick(&keys, Qt::Key_Backspace);
            } else {
                buttons.Btn_Number[ch.digitValue()]->click();
                // Qt::Key_0 to Key_9 are consecutive, so adding the digit value gives that digit's
                // key, for example '7' becomes Key_7.
                QTest::keyClick(&keys, Qt::Key(Qt::Key_0 + ch.digitValue()));
            }
        }
        QCOMPARE(buttons.Edit_Number->text(), text);
        QCOMPARE(keys.Edit_Number->text(), text);
    }

    void inputNumber()
    {
        // There are three ways out of a pad whose default is 5: typing 7 and then clicking
        // suiButton13 still returns 5, clicking 4 and 2 and pressing Return returns 42, and Escape
        // returns the default.
        QCOMPARE(inputNumberWith(5, [](TForm_Number *pad) {
                     QTest::keyClick(pad, Qt::Key_7);
                     pad->suiButton13->click();
                 }),
                 5);
        QCOMPARE(inputNumberWith(5, [](TForm_Number *pad) {
                     pad->Btn_Number[4]->click();
                     pad->Btn_Number[2]->click();
                     QTest::keyClick(pad, Qt::Key_Return);
                 }),
                 42);
        QCOMPARE(inputNumberWith(5, [](TForm_Number *pad) { QTest::keyClick(pad, Qt::Key_Escape); }), 5);
    }

    void comboFill()
    {
        TComboBoxCode combo;
        // The two placeholders bind "1" and "甲", so the query returns (1,甲) and (2,乙). With the
        // last argument true, CodeItems starts with 全部 ahead of the first-column codes, and the
        // texts come from the second column. Index 2 therefore shows 乙 and selects code 2.
        combo.FillFromSQL(QStringLiteral("SELECT ?, ? UNION ALL SELECT '2', '乙'"), {QStringLiteral("1"), QStringLiteral("甲")}, true);
        QCOMPARE(combo.CodeItems, (QStringList{"全部", "1", "2"}));
        QCOMPARE(combo.itemText(2), QStringLiteral("乙"));
        QCOMPARE(combo.currentIndex(), 0);
        combo.setCurrentIndex(2);
        QCOMPARE(combo.GetSelectedCode(), QStringLiteral("2"));

        // An empty result leaves no items at all, not even 全部, and the selected code is then an
        // empty string.
        combo.FillFromSQL(QStringLiteral("SELECT '1', 'x' WHERE 1 = 0"), {}, true);
        QCOMPARE(combo.count(), 0);
        QVERIFY(combo.CodeItems.isEmpty());
        QCOMPARE(combo.GetSelectedCode(), QString());
    }

    void comboCodes()
    {
        TComboBoxCode combo;
        // There are four items but only three codes, so index 3 has no code and GetSelectedCode
        // returns an empty string.
        combo.addItems({"全部", "在存", "已取", "在存"});
        combo.CodeItems = QStringList{"-1", "0", "2"};
        combo.setCurrentIndex(3);
        QCOMPARE(combo.GetSelectedCode(), QString()); // beyond the codes
        combo.setCurrentIndex(1);
        QCOMPARE(combo.GetSelectedCode(), QStringLiteral("0"));
        QCOMPARE(combo.IndexOfItem(QStringLiteral("0"), QStringLiteral("在存")), 1);
        QCOMPARE(combo.IndexOfItem(QStringLiteral("2"), QStringLiteral("在存")), -1); // first text at 1, code at 2
        // IndexOfItem finds an index only where both the code and the text match, and 9 is not
        // among the codes.
        QCOMPARE(combo.IndexOfItem(QStringLiteral("9"), QStringLiteral("全部")), -1);
        // Clear empties the items and CodeItems together, which keeps the two in step.
        combo.Clear();
        QCOMPARE(combo.count(), 0);
        QVERIFY(combo.CodeItems.isEmpty());
    }

    void groupPanelFollowsItsSize()
    {
        TGroupBoxOther panel;
        QCOMPARE(panel.size(), QSize(400, 200));
        panel.resize(300, 100);
        // Traced at 300x100: the right pieces start at 300-10=290 and the bottom row at 100-10=90,
        // so the edge pieces are 10 px thick. LeftCenter's height of 60 is 100 minus a 30 px top
        // band minus the 10 px bottom.
        QCOMPARE(panel.pieceRect(TGroupBoxOther::RightTop).x(), 290);
        QCOMPARE(panel.pieceRect(TGroupBoxOther::RightCenter).x(), 290);
        QCOMPARE(panel.pieceRect(TGroupBoxOther::RightBottom).topLeft(), QPoint(290, 90));
        QCOMPARE(panel.pieceRect(TGroupBoxOther::BottomCenter), QRect(10, 90, 280, 10));
        QCOMPARE(panel.pieceRect(TGroupBoxOther::LeftCenter).height(), 60);
        QCOMPARE(panel.contentsRect(), QRect(10, 30, 280, 60));
        panel.setClientAreaOffset(2);
        // An offset of 2 moves each side of the contents rect inward by 2, which turns
        // (10,30,280,60) into (12,32,276,56).
        QCOMPARE(panel.contentsRect(), QRect(12, 32, 276, 56));

        // Forms store white and left 0: the caption stays dark blue at 5.
        const QColor drawn = panel.captionLabel()->palette().color(QPalette::WindowText);
        panel.setLabelFontColor(Qt::white);
        panel.setLabelLeft(0);
        QCOMPARE(panel.captionLabel()->palette().color(QPalette::WindowText), drawn);
        QCOMPARE(panel.captionLabel()->x(), 5);
        // Only a left of 0 is replaced; a nonzero left such as 8 is used as given.
        panel.setLabelLeft(8);
        QCOMPARE(panel.captionLabel()->x(), 8);
    }

    void childFormAndMaximize()
    {
        QWidget host;
        host.resize(500, 300);
        auto *pad = new TChildForm;
        QVERIFY(!pad->IsChild());
        TChildForm::CreateAsChild(pad, &host);
        QVERIFY(pad->IsChild());
        QCOMPARE(pad->ParentControl(), &host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(pad->size(), host.size());
        // Escape hides a child form.
        QTest::keyClick(pad, Qt::Key_Escape);
        QVERIFY(pad->isHidden());

        // A work window keeps its title bar and borders on the screen's work area.
        QWidget window;
        MaximizeForm(&window);
        const QRect work = window.screen()->availableGeometry();
        // The expected geometry is the client area: the work area inset by the border on the sides
        // and bottom, and by the title bar plus the border at the top.
        QCOMPARE(window.geometry(), work.adjusted(kFrameBorder, kTitleBarHeight + kFrameBorder, -kFrameBorder, -kFrameBorder));
        // A null form is passed to check that it is accepted without a crash.
        MaximizeForm(nullptr);
    }

    void captionKey_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("function key") << QStringLiteral("打印[F4]") << QKeySequence(Qt::Key_F4);
        QTest::newRow("blank before the bracket") << QStringLiteral("重置 [F6]") << QKeySequence(Qt::Key_F6);
        QTest::newRow("alt and digit, upper case") << QStringLiteral("物品转入库[ALT+2]") << QKeySequence(Qt::ALT | Qt::Key_2);
        QTest::newRow("doubled bracket") << QStringLiteral("寄存物品查询[[Alt+2]") << QKeySequence(Qt::ALT | Qt::Key_2);
        QTest::newRow("escape") << QStringLiteral("退出[Esc]") << QKeySequence(Qt::Key_Escape);
        QTest::newRow("no key") << QStringLiteral("刷卡") << QKeySequence();
        QTest::newRow("not a key") << QStringLiteral("备注[必填]") << QKeySequence();
    }

    void captionKey()
    {
        QFETCH(QString, caption);
        QFETCH(QKeySequence, key);
        QCOMPARE(CaptionKey(caption), key);
    }

    void popupPosition_data()
    {
        QTest::addColumn<QRect>("field");
        QTest::addColumn<QPoint>("expected");
        // A 300x200 pop-up on a 1024x768 screen.
        QTest::newRow("under the field") << QRect(100, 100, 120, 24) << QPoint(100, 124);
        // Placing the pop-up below (724+200=924) would pass 768, so it goes above the field:
        // 700-200=500.
        QTest::newRow("above at the bottom edge") << QRect(100, 700, 120, 24) << QPoint(100, 500);
        // At x 900 a 300-wide pop-up would end at 1200, so it is pulled left to 1024-300=724.
        QTest::newRow("moved left at the right edge") << QRect(900, 100, 120, 24) << QPoint(724, 124);
        QTest::newRow("field partly off the left edge") << QRect(-50, 100, 120, 24) << QPoint(0, 124);
        // The field covers y 50 to 750, so there is no room above (50-200<0) or below
        // (750+200>768), and the pop-up is pinned to the bottom edge at 768-200=568.
        QTest::newRow("no room above or below") << QRect(100, 50, 120, 700) << QPoint(100, 568);
    }

    void popupPosition()
    {
        QFETCH(QRect, field);
        QFETCH(QPoint, expected);
        const QRect screen(0, 0, 1024, 768);
        const QPoint at = PopupPosition(field, QSize(300, 200), screen);
        QCOMPARE(at, expected);
        // Every row must also keep the whole pop-up on the screen.
        QVERIFY(screen.contains(QRect(at, QSize(300, 200))));
    }
};

QTEST_MAIN(TstControls)
#include "tst_controls.moc"

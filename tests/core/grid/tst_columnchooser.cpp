/*
 * Tests the column chooser dialog over a DataGrid. Its tree holds one child per grid column under
 * a root node with tri-state checks. Saving writes the ticked states to the columns' visibility,
 * but only when at least one is ticked; closing leaves the grid as it was. ShowGridTitleSelect
 * checks the staff's right before opening the dialog. A message hook collects the texts meant for
 * the operator, so tests assert on them instead of blocking on a box.
 */
#include "core/StaffFixture.h"
#include "core/MessageBox.h"
#include "core/grid/ColumnChooser.h"
#include "core/grid/DataGrid.h"
#include "core/login/Rights.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "support/SessionScope.h"
#include "support/TestDatabase.h"

using namespace dc;

namespace {

// Three columns with the third hidden, so the chooser starts with two of three ticked.
void fillGrid(DataGrid *grid)
{
    GridColumn hidden = GridColumn::make(QStringLiteral("C"), QStringLiteral("丙"));
    hidden.visible = false;
    grid->setColumns({GridColumn::make(QStringLiteral("A"), QStringLiteral("甲")),
                      GridColumn::make(QStringLiteral("B"), QStringLiteral("乙")), hidden});
}

// The columns' visible flags in column order; comparing them before and after the dialog shows
// what save or close wrote.
QList<bool> visibility(const DataGrid &grid)
{
    QList<bool> out;
    for (const GridColumn &c : grid.columns())
        out << c.visible;
    return out;
}

} // namespace

class TstColumnChooser : public QObject {
    Q_OBJECT
    QStringList m_messages;

private Q_SLOTS:
    void init()
    {
        m_messages.clear();
        // init runs before every test, so each test starts with no recorded texts; the hook
        // answers 1 at once instead of waiting on the operator.
        setMessageHook([this](const QString &t, int) {
            m_messages << t;
            return 1;
        });
    }

    void nodesFollowTheColumns()
    {
        DataGrid grid;
        fillGrid(&grid);
        TFRm_DBGridEhTitleSelect chooser(&grid);
        QTreeWidgetItem *root = chooser.rootNode();
        QCOMPARE(root->text(0), QStringLiteral("全部"));
        QCOMPARE(root->childCount(), 3);
        QCOMPARE(root->child(2)->text(0), QStringLiteral("丙"));
        // Partially checked because A and B are visible and C is not; setting the root then checks
        // or clears every child.
        QCOMPARE(root->checkState(0), Qt::PartiallyChecked);
        root->setCheckState(0, Qt::Checked);
        QCOMPARE(root->child(2)->checkState(0), Qt::Checked);
        root->setCheckState(0, Qt::Unchecked);
        QCOMPARE(root->child(0)->checkState(0), Qt::Unchecked);

        // Nothing ticked: refused, the dialog stays and the grid keeps its columns.
        chooser.btnSave->click();
        QCOMPARE(m_messages, QStringList{QStringLiteral("不显示的标题不可以少于1个")});
        // A refused save leaves the dialog's result at Rejected, so it was not accepted.
        QCOMPARE(chooser.result(), int(QDialog::Rejected));
        QCOMPARE(visibility(grid), (QList<bool>{true, true, false}));

        // One ticked column is enough.
        root->child(2)->setCheckState(0, Qt::Checked);
        chooser.btnSave->click();
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        // Only the third node was ticked, so the saved visibility is the reverse of the starting
        // {true, true, false}.
        QCOMPARE(visibility(grid), (QList<bool>{false, false, true}));
    }

    void closingKeepsTheColumns()
    {
        DataGrid grid;
        fillGrid(&grid);
        TFRm_DBGridEhTitleSelect chooser(&grid);
        // Ticking the root would show all three columns, but the close button discards it.
        chooser.rootNode()->setCheckState(0, Qt::Checked);
        chooser.Btn_DeptClose->click();
        QCOMPARE(visibility(grid), (QList<bool>{true, true, false}));
    }

    void rightIsChecked()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::addTestStaff(t.db(), QStringLiteral("01"), QStringLiteral("pw"), QStringLiteral("A"));
        test::addTestStaff(t.db(), QStringLiteral("02"), QStringLiteral("pw"), QStringLiteral("B"));
        db::exec(t.db(), QStringLiteral("INSERT INTO RAZ_TBL_GroupPopedomRef (GroupID, PopedomID) VALUES ('A', 2810)"));
        DataGrid grid;
        fillGrid(&grid);
        test::SessionScope session;
        session.staff(QStringLiteral("902"));
        // With staff "902" in the session, the call shows the refusal text instead of the dialog,
        // and the test does not block.
        ShowGridTitleSelect(&grid, HoldsColumnChooserRight());
        QCOMPARE(m_messages, QStringList{QStringLiteral("对不起，您没有设置标题栏的权限！")});

        m_messages.clear();
        session.staff(QStringLiteral("901"));
        bool shown = false;
        // The zero-delay timer fires only once the modal loop of the next call is running. It
        // finds the dialog as the active modal widget and presses Escape, so the blocking call
        // returns; `shown` records whether the dialog opened.
        QTimer::singleShot(0, [&shown] {
            auto *chooser = qobject_cast<TFRm_DBGridEhTitleSelect *>(QApplication::activeModalWidget());
            shown = chooser != nullptr;
            if (chooser)
                QTest::keyClick(chooser, Qt::Key_Escape);
        });
        ShowGridTitleSelect(&grid, HoldsColumnChooserRight());
        QVERIFY(shown);
        QVERIFY(m_messages.isEmpty());
    }
};

QTEST_MAIN(TstColumnChooser)
#include "tst_columnchooser.moc"

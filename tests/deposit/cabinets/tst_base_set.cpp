/*
 * Drives the base-settings window through its area, cabinet and detail-type pages by clicking its
 * buttons and pressing keys. Every message goes through the message hook, which records the text
 * and returns the current answer, so each step can be checked against the exact texts shown, in
 * order. init builds a fresh database, fixture and window for each test, and cleanup destroys them
 * before it removes the hook. A Case pairs an action with the messages it must produce and,
 * optionally, the widget that must hold focus afterwards. run resets the captured texts and the
 * answer before each case, so cases in one list share the window's state but not their messages.
 */
#include "core/MessageBox.h"
#include "core/grid/DataGrid.h"
#include "database/engine/Sql.h"
#include "deposit/cabinets/TfrmBaseSet.h"
#include "support/DepositFixture.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <functional>

using namespace dc;
using namespace dc::deposit;

namespace {

// Scans every row and makes the first row whose field, read as text, equals value the current row;
// the test fails when no row matches.
void selectRow(DataGrid *grid, const QString &field, const QString &value)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->fieldValue(r, field).toString() == value) {
            grid->setCurrentRow(r);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no row ") + value));
}

} // namespace

// The three catalogue pages: their checks in order, the delete questions,
// the procedures' answers and the restart notice, through the message hook.
class TstBaseSet : public QObject {
    Q_OBJECT

    QStringList messages;
    // The hook returns this for every message, question or notice alike; run puts it back to mrYes
    // before each case.
    int answer = mrYes;
    // cleanup resets these window first, fixture next and database last, the reverse of init,
    // because the fixture and the window were both built on t->db().
    std::unique_ptr<test::TestDatabase> t;
    std::unique_ptr<test::DepositFixture> f;
    std::unique_ptr<TfrmBaseSet> w;

    // One step of a page test: a label that is used in the failure text, the clicks to make, and
    // the expected messages in the order they appear.
    struct Case {
        const char *what;
        std::function<void()> act;
        QStringList expected;
        // Left null when the case does not check where focus lands.
        QWidget *focus = nullptr;
    };

    // On a mismatch the failure reads "label: text1|text2" with the texts actually captured, and
    // QVERIFY2 returns from run, so the remaining cases are skipped.
    void run(const QList<Case> &cases)
    {
        for (const Case &c : cases) {
            messages.clear();
            answer = mrYes;
            // The action runs against the window as the earlier cases left it, for example still
            // in add mode.
            c.act();
            QVERIFY2(messages == c.expected, qPrintable(QString::fromUtf8(c.what) + QStringLiteral(": ") + messages.join('|')));
            if (c.focus)
                QVERIFY2(QApplication::focusWidget() == c.focus, c.what);
        }
    }

private Q_SLOTS:
    void init()
    {
        // The hook reads answer when each message comes up, so a case can set answer just before
        // the click that asks the question.
        setMessageHook([this](const QString &text, int) {
            messages << text;
            return answer;
        });
        t = std::make_unique<test::TestDatabase>();
        DC_OPEN_DB(*t);
        f = std::make_unique<test::DepositFixture>(t->db());
        w = std::make_unique<TfrmBaseSet>(t->db());
        w->show();
        // Waiting for the window to become active lets focus checks and key clicks reach it.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

    void cleanup()
    {
        w.reset();
        f.reset();
        t.reset();
        // Cleared last, because the hook captures this.
        setMessageHook({});
    }

    void areaPage()
    {
        // Area A区 holds the fixture's cabinet A01, as the refusals below show, while B区 is
        // inserted directly and holds nothing.
        db::exec(t->db(), QStringLiteral("INSERT INTO BL_TBL_CabinetArea (AreaName) VALUES ('B区')"));
        f->cabinet(QStringLiteral("A01"));
        // Cancel reloads the list, so the rows inserted behind the window's back show up.
        w->btnCancel->click();   // reloads the list
        const QList<Case> cases = {
            {"an empty name",
             [&] {
                 // Saving with an empty name is refused and focus goes back to the name field.
                 w->btnAdd->click();
                 w->btnSave->click();
             },
             {QStringLiteral("请填写区域名称！")}, w->edt_AreaName},
            {"a new area with a name in use",
             [&] {
                 // The window is still in add mode from the case before, so this save is an insert
                 // with a duplicate name.
                 w->edt_AreaName->setText(QStringLiteral("B区"));
                 w->btnSave->click();
             },
             {QStringLiteral("区域名已经存在，请重新填写！")}, w->edt_AreaName},
            {"a rename to its own name",
             [&] {
                 // Cancel leaves add mode before B区 is picked for editing.
                 w->btnCancel->click();
                 selectRow(w->dbg_Area, QStringLiteral("AreaName"), QStringLiteral("B区"));
                 w->btnModify->click();
                 // A rename to the row's own name must not count as a duplicate; the changed
                 // explanation is checked once the cases have run.
                 w->edt_AreaExplain->setText(QStringLiteral("二楼"));
                 w->btnSave->click();
             },
             {QStringLiteral("寄存柜区域信息保存成功!")}},
            {"an area holding a cabinet disabled",
             [&] {
                 selectRow(w->dbg_Area, QStringLiteral("AreaName"), QStringLiteral("A区"));
                 w->btnModify->click();
                 // Index 1 of the use combo asks to disable the area, which is refused while a
                 // cabinet is in it.
                 w->cbox_dealeruse->setCurrentIndex(1);
                 w->btnSave->click();
             },
             {QStringLiteral("该寄存柜区域已经启用！")}, w->cbox_dealeruse},
            {"an area holding a cabinet deleted",
             [&] {
                 // Cancel drops the refused edit before the delete.
                 w->btnCancel->click();
                 selectRow(w->dbg_Area, QStringLiteral("AreaName"), QStringLiteral("A区"));
                 // The delete asks first and, once answered yes, is refused, so two texts are
                 // expected.
                 w->btnDelete->click();
             },
             {QStringLiteral("是否确定要删除寄存柜【A区】?"), QStringLiteral("该寄存柜区域已经启用！")}},
            {"a delete answered no",
             [&] {
                 selectRow(w->dbg_Area, QStringLiteral("AreaName"), QStringLiteral("B区"));
                 // After a no, B区 stays and no second message comes.
                 answer = mrNo;
                 w->btnDelete->click();
             },
             {QStringLiteral("是否确定要删除寄存柜【B区】?")}},
            {"a delete closed without an answer",
             [&] {
                 // B区 is still the current row, and a closed question leaves it in place too.
                 answer = mrCancel;
                 w->btnDelete->click();
             },
             {QStringLiteral("是否确定要删除寄存柜【B区】?")}},
        };
        run(cases);
        // Two areas mean none of the three deletes went through.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_CabinetArea")), 2);
        QCOMPARE(db::scalar(t->db(), QStringLiteral("SELECT AreaExplain FROM BL_TBL_CabinetArea WHERE AreaName = 'B区'")).toString(),
                 QStringLiteral("二楼"));
        // Add is enabled again, so the window is back in browsing mode after the refusals.
        QVERIFY(w->btnAdd->isEnabled());
        // A delete that goes through reloads and moves to the first row.
        messages.clear();
        // This delete is outside run, so the reset run would do is done here.
        answer = mrYes;
        selectRow(w->dbg_Area, QStringLiteral("AreaName"), QStringLiteral("B区"));
        w->btnDelete->click();
        // The last text is checked because the first one is the delete question.
        QCOMPARE(messages.last(), QStringLiteral("寄存柜区域删除成功!"));
        QCOMPARE(w->dbg_Area->rowCount(), 1);
        // After the reload the first row, A区, fills the edit fields.
        QCOMPARE(w->edt_AreaName->text(), QStringLiteral("A区"));
    }

    void cabinetPage()
    {
        // Three cabinets that the loop below puts in states 2, 3 and 4: state 2 goes to A02 via
        // inUse[0], 3 to A03 and 4 to A04.
        const int inUse[] = {f->cabinet(QStringLiteral("A02")), f->cabinet(QStringLiteral("A03")),
                             f->cabinet(QStringLiteral("A04"))};
        for (int state = 2; state <= 4; ++state)
            db::exec(t->db(), QStringLiteral("UPDATE BL_TBL_ConsignCabinet SET CabinetState = ? WHERE CabinetID = ?"),
                     {state, inUse[state - 2]});
        // A01 keeps the fixture's state and is the one free box.
        f->cabinet(QStringLiteral("A01"));
        // Showing page 1 loads its list: four boxes.
        w->suiPageControl1->setCurrentIndex(1);
        QCOMPARE(w->dbg_Cabine->rowCount(), 4);

        QList<Case> cases;
        // One edit case and one delete case per busy state, so each of states 2, 3 and 4 is shown
        // to block both.
        for (const char *name : {"A02", "A03", "A04"}) {
            cases << Case{"a box in use modified",
                          [this, name] {
                              selectRow(w->dbg_Cabine, QStringLiteral("CabinetName"), QLatin1String(name));
                              w->Cabinet_Edit->click();
                          },
                          {QStringLiteral("修改失败，该寄存柜在使用中！")}};
            cases << Case{"a box in use deleted",
                          [this, name] {
                              selectRow(w->dbg_Cabine, QStringLiteral("CabinetName"), QLatin1String(name));
                              w->Cabinet_Del->click();
                          },
                          {QStringLiteral("是否确定要删除寄存柜【%1】?").arg(QLatin1String(name)),
                           QStringLiteral("删除失败，该寄存柜已经启用！")}};
        }
        cases << Case{"a new box with a name in use",
                      [&] {
                          w->Cabinet_Add->click();
                          // The blanks are trimmed before the name check, so " A01 " clashes with
                          // A01.
                          w->edt_CabinetName->setText(QStringLiteral(" A01 "));
                          w->Cabinet_Save->click();
                      },
                      {QStringLiteral("寄存柜名已经存在，请重新填写！")}, w->edt_CabinetName};
        cases << Case{"a free box renamed to its own name",
                      [&] {
                          // Cancel drops the refused add before A01 is edited.
                          w->Cabinet_Cal->click();
                          selectRow(w->dbg_Cabine, QStringLiteral("CabinetName"), QStringLiteral("A01"));
                          w->Cabinet_Edit->click();
                          w->cb_State->setCurrentIndex(1);
                          w->Cabinet_Save->click();
                      },
                      {QStringLiteral("寄存柜信息保存成功!")}};
        cases << Case{"a search with a wildcard finds it literally",
                      [&] {
                          // If the underscore were a LIKE wildcard, "A_" would match A01 to A04;
                          // finding nothing shows it is searched as typed.
                          w->edt_searchname->setText(QStringLiteral("A_"));
                          w->Cabinet_Qry->click();
                      },
                      {QStringLiteral("没有查询到相应信息！")}};
        run(cases);
        QCOMPARE(f->count(QStringLiteral("SELECT CabineSign FROM BL_TBL_ConsignCabinet WHERE CabinetName = 'A01'")), 1);
        QVERIFY(w->Cabinet_Add->isEnabled());

        // No enabled area: the area list is empty, and so is a disabled
        // area's box's area field; saving is refused either way.
        db::exec(t->db(), QStringLiteral("UPDATE BL_TBL_CabinetArea SET AreaSign = 1"));
        // Leaving the page and coming back reloads it, so the combo is refilled with only the
        // enabled areas, which is none here.
        w->suiPageControl1->setCurrentIndex(0);
        w->suiPageControl1->setCurrentIndex(1);
        QCOMPARE(w->cb_Area->count(), 0);
        run({{"a new box without an enabled area",
              [&] {
                  w->Cabinet_Add->click();
                  w->edt_CabinetName->setText(QStringLiteral("A09"));
                  w->Cabinet_Save->click();
              },
              {QStringLiteral("寄存柜所属区域不能为空，请先维护区域字典!")}, w->cb_Area}});
        // B区 is enabled, but A01's area A区 is still disabled and so is missing from the list,
        // which leaves the combo with no current entry.
        db::exec(t->db(), QStringLiteral("INSERT INTO BL_TBL_CabinetArea (AreaName) VALUES ('B区')"));
        w->suiPageControl1->setCurrentIndex(0);
        w->suiPageControl1->setCurrentIndex(1);
        selectRow(w->dbg_Cabine, QStringLiteral("CabinetName"), QStringLiteral("A01"));
        QCOMPARE(w->cb_Area->currentIndex(), -1);
        run({{"a box of a disabled area saved without choosing another",
              [&] {
                  w->Cabinet_Edit->click();
                  w->Cabinet_Save->click();
              },
              {QStringLiteral("寄存柜所属区域不能为空，请先维护区域字典!")}, w->cb_Area}});
        // Four boxes: neither refused save wrote anything.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet")), 4);
    }

    void detailTypePage()
    {
        // Index 3 is the detail-type page.
        w->suiPageControl1->setCurrentIndex(3);
        run({
            {"an empty name",
             [&] {
                 w->btnTypeAdd->click();
                 // A name of blanks counts as empty.
                 w->Edit_DetailType->setText(QStringLiteral("  "));
                 w->btnTypeSave->click();
             },
             {QStringLiteral("类型名称不可以为空")}},
            {"a new type saves without a word",
             [&] {
                 w->Edit_DetailType->setText(QStringLiteral("半瓶"));
                 // Index 1 is stored as the non-whole type, which the grid shows in words, as the
                 // check at the end proves.
                 w->cmbIsInt->setCurrentIndex(1);
                 w->btnTypeSave->click();
             },
             {}},
            {"a second type with that name",
             [&] {
                 // The second add uses the saved name, is refused, and focus goes back to the name
                 // field.
                 w->btnTypeAdd->click();
                 w->Edit_DetailType->setText(QStringLiteral("半瓶"));
                 w->btnTypeSave->click();
             },
             {QStringLiteral("类型名称已经存在，请重新填写！")}, w->Edit_DetailType},
        });
        // One row: only the first save wrote anything.
        QCOMPARE(w->DBGridEh1->rowCount(), 1);
        QCOMPARE(w->DBGridEh1->fieldValue(0, QStringLiteral("IsIntType")).toString(), QStringLiteral("非整瓶"));
    }

    // Only a successful area or cabinet change asks for a restart; the board
    // reloads whenever the window closes.
    void restartNoticeOnlyAfterAnAreaOrCabinetChange()
    {
        int closed = 0;
        // Counts every close, whatever page it comes from.
        w->onClosed = [&] { ++closed; };
        w->suiPageControl1->setCurrentIndex(3);
        w->btnTypeAdd->click();
        w->Edit_DetailType->setText(QStringLiteral("整瓶"));
        w->btnTypeSave->click();
        messages.clear();
        // Only a detail type changed, so the window closes without the restart notice.
        w->btnTypeClose->click();
        QCOMPARE(messages, QStringList());
        QCOMPARE(closed, 1);

        // The same window object is shown again and keeps the count it has so far.
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->suiPageControl1->setCurrentIndex(1);
        w->Cabinet_Add->click();
        w->edt_CabinetName->setText(QStringLiteral("A01"));
        w->Cabinet_Save->click();
        messages.clear();
        QTest::keyClick(w.get(), Qt::Key_Escape);   // nothing to cancel: closes
        QCOMPARE(messages, QStringList{QStringLiteral("寄存柜信息已经修改，请重新启动寄存系统！")});
        QCOMPARE(closed, 2);
        QVERIFY(!w->isVisible());
    }

    void keysFollowThePage()
    {
        w->suiPageControl1->setCurrentIndex(1);
        // F1 on the cabinet page starts an add, which enables its save button.
        QTest::keyClick(w.get(), Qt::Key_F1);
        QVERIFY(w->Cabinet_Save->isEnabled());
        QTest::keyClick(w.get(), Qt::Key_Escape);   // cancels the edit first
        QVERIFY(w->isVisible());
        QVERIFY(!w->Cabinet_Save->isEnabled());
        // Alt+3 switches to the third page, which is index 2.
        QTest::keyClick(w.get(), Qt::Key_3, Qt::AltModifier);
        QCOMPARE(w->suiPageControl1->currentIndex(), 2);
    }
};

QTEST_MAIN(TstBaseSet)
#include "tst_base_set.moc"

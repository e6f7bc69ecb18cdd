/*
 * Tests the online order windows offscreen: the confirmation inside TFrm_Register_Register, the
 * TFrm_OnlineRegister order list, and the reminder opened by TfrmRegisterMain's poll. init builds
 * one session, a database with goods, cabinets, a room, three staff members and a pending order W1
 * with two lines, and sets the global switches that the reminder test changes. A message hook
 * records each message and returns the answer member, so a test can choose how dialogs answer.
 * Confirmation windows are made through openConfirmation, whose services record card writes and
 * voucher prints instead of doing them. The list and the reminder take a confirmation runner that
 * stands in for running the window modally.
 */
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/controls/LookupEdit.h"
#include "core/grid/DataGrid.h"
#include "database/engine/Sql.h"
#include "database/deposit/Consignation.h"
#include "database/deposit/online/OnlineOrders.h"
#include "deposit/board/TCabinetBoard.h"
#include "deposit/board/TfrmRegisterMain.h"
#include "deposit/online/TFrm_ConsignationReminderMsg.h"
#include "deposit/online/OnlineConfirmation.h"
#include "deposit/online/TFrm_OnlineRegister.h"
#include "deposit/registration/TFrm_Register_Register.h"
#include "support/OnlineOrderFixture.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <optional>

using namespace dc;
using namespace dc::deposit;

// The online order windows offscreen: the confirmation in the registration
// window, the order list and the reminder.
class TstOnlineWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each data row, so every test starts with a pending W1 and
    // a yes answer.
    void init()
    {
        session.emplace();
        session->machine(QStringLiteral("10.0.0.5"));
        messages.clear();
        answer = mrYes;
        // The hook returns the current answer member, so a test changes dialog answers by
        // assigning to it.
        setMessageHook([this](const QString &text, int) {
            messages << text;
            return answer;
        });
        t.reset(new test::TestDatabase);
        DC_OPEN_DB(*t);
        f.reset(new test::OnlineOrderFixture(t->db()));
        red = f->goods(QStringLiteral("1001"), QStringLiteral("干红"), 0, QStringLiteral("GH"));
        beer = f->goods(QStringLiteral("1002"), QStringLiteral("啤酒"), 3, QStringLiteral("PJ"));
        a01 = f->cabinet(QStringLiteral("A01"));
        // A02 is the cabinet that confirmingAnOrder moves the lines to, and A01 is the default.
        a02 = f->cabinet(QStringLiteral("A02"));
        f->room(QStringLiteral("R1"), QStringLiteral("V08"));
        staff(QStringLiteral("901"), QStringLiteral("张经办"), QStringLiteral("A"));
        staff(QStringLiteral("902"), QStringLiteral("李服务"), QStringLiteral("B"));
        staff(QStringLiteral("903"), QStringLiteral("王在线"), QStringLiteral("B"));
        // Only group A holds right 1216, so staff 901 can confirm the order and 902 and 903
        // cannot.
        db::exec(t->db(), QStringLiteral("INSERT INTO RAZ_TBL_GroupPopedomRef (GroupID, PopedomID) VALUES ('A', 1216)"));
        f->setParameter(QStringLiteral("WXOnlineBillClientName"), QStringLiteral("线上客人"));
        // Staff 903 stands in when an order lacks a handling or serving staff member.
        f->setParameter(QStringLiteral("wxOrderServerID"), QStringLiteral("903"));
        f->setParameter(QStringLiteral("Consignation_TypeDay"), QStringLiteral("30"));
        session->staff(QStringLiteral("901"), QStringLiteral("张经办"));
        // These are process-wide globals that the reminder test changes, so they are reset for
        // each test.
        OnlineBillAutoConfirm = 0;
        MainRefreshEnabled = true;
        test::OnlineOrderFixture::Order o;
        o.billNo = QStringLiteral("W1");
        o.roomId = QStringLiteral("R1");
        o.mobile = QStringLiteral("13900000001");
        o.source = QStringLiteral("小程序");
        order = f->order(o);
        f->orderLine(order, red, 2);
        // The second line has quantity 3 and a detail type, and the test reads both back from the
        // window.
        f->orderLine(order, beer, 3, QStringLiteral("半瓶"));
    }
    void cleanup()
    {
        // Windows are destroyed first, before the fixture and database they use.
        confirmation.reset();
        f.reset();
        t.reset();
        setMessageHook({});
        session.reset();
    }

    // The order fills the window, its blanks take the venue's defaults, a
    // cabinet change moves every line, and the save needs right 1216.
    void confirmingAnOrder()
    {
        // Opens with the default cabinet A01, so both lines start in A01.
        openConfirmation(order);
        TFrm_Register_Register &w = *confirmation;
        QCOMPARE(w.windowTitle(), QStringLiteral("在线寄存确认"));
        QCOMPARE(w.btn_save->text(), QStringLiteral("确认寄存"));
        QCOMPARE(w.edt_OnlineBillNo->text(), QStringLiteral("W1"));
        QCOMPARE(w.edt_orderSource->text(), QStringLiteral("小程序"));
        QCOMPARE(w.suiEdit1->text(), QStringLiteral("线上客人"));
        QCOMPARE(w.edt_Telephone->text(), QStringLiteral("13900000001"));
        QCOMPARE(w.Cmb_RoomName->SelectedValue, QStringLiteral("R1"));
        // Order W1 has no staff ids, so both staff fields take wxOrderServerID's 903 and are
        // locked.
        for (TDictionaryExEdit *e : {w.gaedit_Name1, w.gaedit_Name2}) {
            QCOMPARE(e->text(), QStringLiteral("王在线"));
            QCOMPARE(e->SelectedValue, QStringLiteral("903"));
            QVERIFY(!e->isEnabled());
        }
        QVERIFY(!w.suiEdit1->isEnabled() && !w.btnSvrName->isEnabled() && !w.DBG_CanOrderMaterial->isVisible());
        QCOMPARE(cabinetsOfLines(), (QStringList{QStringLiteral("A01"), QStringLiteral("A01")}));
        QCOMPARE(w.lines().at(1).quantity, Fixed2::fromWhole(3));
        QCOMPARE(w.lines().at(1).detailType, QStringLiteral("半瓶"));
        w.setGeometry(0, 0, 1024, 768);
        QApplication::processEvents();
        // Saves a screenshot of the window at 1024 by 768 for inspection.
        QVERIFY(w.grab().toImage().save(QStringLiteral("online_confirm.png")));

        w.ConsignCabinetName->setFocus();
        w.ConsignCabinetName->setText(QStringLiteral("A02"));
        // Both the shown name and the selected id change, as a lookup choice would set them.
        w.ConsignCabinetName->SelectedValue = QString::number(a02);
        w.btn_save->setFocus();
        // The lines are moved when the focus leaves the cabinet field. QTRY_COMPARE waits for the
        // move to happen.
        QTRY_COMPARE(cabinetsOfLines(), (QStringList{QStringLiteral("A02"), QStringLiteral("A02")}));

        session->staff(QStringLiteral("902"), QStringLiteral("李服务"));
        w.btn_save->click();
        // Staff 902 is in group B and lacks right 1216, so the save is refused, the order stays
        // pending and the window stays open.
        QCOMPARE(messages, QStringList{QStringLiteral("对不起，您没有在线寄存确认的权限！")});
        QCOMPARE(f->orderState(order), int(db::OrderPending));
        QVERIFY(w.isVisible());

        session->staff(QStringLiteral("901"), QStringLiteral("张经办"));
        messages.clear();
        w.btn_save->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        // A successful confirmation closes the window with OK and shows no message.
        QCOMPARE(w.result(), int(mrOk));
        QVERIFY(!w.isVisible());
        QSqlQuery h = db::exec(t->db(), QStringLiteral("SELECT ConsignationVoucher, isqb, ClientName, DealWithPerson, ServeManID "
                                                       "FROM BL_TBL_Consignation WHERE onlinebillid = ?"),
                               {order});
        QVERIFY(h.next());
        QCOMPARE(h.value(1).toInt(), 1);
        QCOMPARE(h.value(2).toString(), QStringLiteral("线上客人"));
        QCOMPARE(h.value(3).toString(), QStringLiteral("903"));
        QSqlQuery o = db::exec(t->db(), QStringLiteral("SELECT nStatus, SureID, ConsignationVoucher FROM BL_TBL_WXConsignation "
                                                       "WHERE onlinebillid = ?"),
                               {order});
        QVERIFY(o.next());
        QCOMPARE(o.value(0).toInt(), int(db::OrderConfirmed));
        QCOMPARE(o.value(1).toString(), QStringLiteral("901"));
        // The order row and the deposit row share a voucher number.
        QCOMPARE(o.value(2).toString(), h.value(0).toString());
        // Both lines were saved in A02, the cabinet chosen after the window opened.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation_Detail WHERE CabinetID = ?"), {a02}), 2);
        QVERIFY(written.isEmpty()); // no deposit card for an online order
        // The voucher is printed once.
        QCOMPARE(printed, QStringList{h.value(0).toString()});
    }

    // What the order lacks and the operator cannot enter is refused with
    // its message, nothing cleared and the order still pending; so are lines
    // left without a cabinet.
    void refusalsLeaveTheOrderPending()
    {
        f->setParameter(QStringLiteral("wxOrderServerID"), QStringLiteral(" "));
        db::exec(t->db(), QStringLiteral("UPDATE BL_TBL_WXConsignation SET operatorid = '901', ClientName = '周先生'"));
        openConfirmation(order);
        TFrm_Register_Register &w = *confirmation;
        QCOMPARE(w.suiEdit1->text(), QStringLiteral("周先生"));
        QVERIFY(w.gaedit_Name2->SelectedValue.isEmpty());
        w.btn_save->click();
        // The refusal leaves the handling staff field as the order filled it.
        QCOMPARE(messages, QStringList{QStringLiteral("服务员不存在,请重新录入")});
        QCOMPARE(w.gaedit_Name1->text(), QStringLiteral("张经办"));
        QCOMPARE(w.gaedit_Name1->SelectedValue, QStringLiteral("901"));

        db::exec(t->db(), QStringLiteral("UPDATE BL_TBL_WXConsignation SET staffid = '902'"));
        // An empty cabinet leaves the selected id empty, so no line gets a cabinet.
        openConfirmation(order, {});
        messages.clear();
        confirmation->btn_save->click();
        // The message names the first line, counted from 1.
        QCOMPARE(messages, QStringList{QStringLiteral("第1行：存柜不存在或已停用,请重新录入")});
        QCOMPARE(f->orderState(order), int(db::OrderPending));
        // No deposit row was written by either refused save.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation")), 0);
    }

    // Only a positive whole number names the order's handling staff; any
    // other id is missing and wxOrderServerID's staff member stands in.
    void staffIdThatIsNoPositiveNumberIsMissing_data()
    {
        // Every row sets staffid 902, so only the handling field's source changes between rows.
        QTest::addColumn<QString>("operatorId");
        QTest::addColumn<QString>("shownId");
        QTest::addColumn<QString>("shownName");
        const QString server = QStringLiteral("903");
        const QString serverName = QStringLiteral("王在线");
        QTest::newRow("a staff id") << QStringLiteral("901") << QStringLiteral("901") << QStringLiteral("张经办");
        QTest::newRow("blank") << QStringLiteral(" ") << server << serverName;
        QTest::newRow("zero") << QStringLiteral("0") << server << serverName;
        QTest::newRow("negative") << QStringLiteral("-901") << server << serverName;
        QTest::newRow("letters") << QStringLiteral("abc") << server << serverName;
        QTest::newRow("number and letters") << QStringLiteral("901x") << server << serverName;
        QTest::newRow("fraction") << QStringLiteral("901.5") << server << serverName;
        // 9999999999 is larger than a 32-bit int can hold, so it counts as missing too.
        QTest::newRow("past the integers") << QStringLiteral("9999999999") << server << serverName;
    }
    void staffIdThatIsNoPositiveNumberIsMissing()
    {
        QFETCH(QString, operatorId);
        QFETCH(QString, shownId);
        QFETCH(QString, shownName);
        db::exec(t->db(), QStringLiteral("UPDATE BL_TBL_WXConsignation SET operatorid = ?, staffid = '902'"), {operatorId});
        openConfirmation(order);
        QCOMPARE(confirmation->gaedit_Name1->SelectedValue, shownId);
        QCOMPARE(confirmation->gaedit_Name1->text(), shownName);
        QCOMPARE(confirmation->gaedit_Name2->SelectedValue, QStringLiteral("902"));
    }

    // Saved twice from two windows: the second is refused, and its refusal
    // does not turn the confirmed order into a failed one.
    void secondConfirmationKeepsTheFirst()
    {
        openConfirmation(order);
        // Both windows are open before either one saves.
        std::unique_ptr<TFrm_Register_Register> first = std::move(confirmation);
        openConfirmation(order);
        first->btn_save->click();
        QCOMPARE(first->result(), int(mrOk));
        confirmation->btn_save->click();
        // The second save gets the shared not-pending refusal text.
        QCOMPARE(messages, QStringList{db::kOrderNotPending});
        QCOMPARE(f->orderState(order), int(db::OrderConfirmed));
        // The order keeps one deposit, from the first save only.
        QCOMPARE(f->depositsOf(order), 1);
    }

    // The box chosen on the board is proposed for an order's goods only
    // while it can take them: enabled and holding no other guest's goods.
    void boardsBoxProposedOnlyWhenItCanTakeTheOrder_data()
    {
        QTest::addColumn<bool>("chosenOnBoard");
        // A row with goodsSign -1 inserts no goods from another guest.
        QTest::addColumn<int>("goodsSign");   // of a line of another guest in the box; -1 none
        QTest::addColumn<bool>("allTakenOut");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<bool>("proposed");
        QTest::newRow("empty box") << true << -1 << false << false << true;
        QTest::newRow("another guest's goods") << true << int(db::GoodsInDeposit) << false << false << false;
        QTest::newRow("another guest's expired goods") << true << int(db::GoodsExpired) << false << false << false;
        QTest::newRow("goods taken out") << true << int(db::GoodsTakenOut) << true << false << true;
        QTest::newRow("disabled box") << true << -1 << false << true << false;
        QTest::newRow("no box chosen") << false << -1 << false << false << false;
    }
    void boardsBoxProposedOnlyWhenItCanTakeTheOrder()
    {
        QFETCH(bool, chosenOnBoard);
        QFETCH(int, goodsSign);
        QFETCH(bool, allTakenOut);
        QFETCH(bool, disabled);
        QFETCH(bool, proposed);
        // Adds another guest's deposit with one detail in A01, ending nine days ahead. DrawNumber
        // is -2 when its goods are all taken out and 0 otherwise.
        if (goodsSign >= 0) {
            db::exec(t->db(), QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate, ClientName) "
                                             "VALUES ('2601010001', ?, '别的客人')"),
                     {db::dateTimeParam(db::serverNow(t->db()))});
            db::exec(t->db(), QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, "
                                             "CabinetID, OperationNumber, DrawNumber, EndDate, GoodsSign) "
                                             "SELECT MAX(ConsignationID), ?, ?, 2, ?, ?, ? FROM BL_TBL_Consignation"),
                     {red, a01, allTakenOut ? -2 : 0, db::dateTimeParam(db::serverNow(t->db()).addDays(9)), goodsSign});
        }
        // CabineSign 1 disables A01.
        if (disabled)
            db::exec(t->db(), QStringLiteral("UPDATE BL_TBL_ConsignCabinet SET CabineSign = 1 WHERE CabinetID = ?"), {a01});
        const QString id = chosenOnBoard ? QString::number(a01) : QString();
        const QString name = chosenOnBoard ? QStringLiteral("A01") : QString();
        QStringList shown;
        // The runner records the window's cabinet name, its id and each line's cabinet id, then
        // cancels so nothing is saved.
        OpenOnlineConfirmation(order, name, id, {}, [&shown](TFrm_Register_Register &w) {
            w.show();
            shown << w.ConsignCabinetName->text() << w.ConsignCabinetName->SelectedValue;
            for (const RegisterLine &l : w.lines())
                shown << QString::number(l.cabinetId);
            return int(mrCancel);
        });
        // A line without a proposed box has cabinet id 0. For example, an unproposed box gives
        // {"", "", "0", "0"} and a proposed one gives {"A01", id, id, id}.
        const QString box = proposed ? QString::number(a01) : QStringLiteral("0");
        QCOMPARE(shown, proposed ? (QStringList{QStringLiteral("A01"), box, box, box})
                                 : (QStringList{QString(), QString(), box, box}));
    }

    // After each confirmation the list shows the order as it now is, saved
    // or refused and so failed, and a saved one is shown on the board.
    void listShowsTheOrderAfterItsConfirmation()
    {
        f->setParameter(QStringLiteral("Consignation_Print"), QStringLiteral("1"));
        test::OnlineOrderFixture::Order second;
        second.billNo = QStringLiteral("W2");
        // Member 999 does not exist, so the save of W2 is refused.
        second.memberId = 999; // no such member: the save refuses the order
        const int w2 = f->order(second);
        f->orderLine(w2, red, 1);
        TFrm_OnlineRegister list;
        list.DefaultCabinetID = QString::number(a01);
        list.DefaultCabinetName = QStringLiteral("A01");
        int boardRefreshes = 0;
        list.refreshBoard = [&boardRefreshes] { ++boardRefreshes; };
        // A save that is refused leaves the window visible, so the runner reports cancel, as an
        // operator closing it would.
        list.setConfirmationRunner([](TFrm_Register_Register &w) {
            w.show();
            w.btn_save->click();
            return w.isVisible() ? int(mrCancel) : w.result(); // refused: the operator leaves it
        });
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Looks up the status name shown in W1's or W2's row, and returns an empty string when no
        // row has that bill number.
        const auto stateShown = [&list](const QString &billNo) {
            for (int r = 0; r < list.dbg_Voucher->rowCount(); ++r)
                if (list.dbg_Voucher->fieldValue(r, QStringLiteral("billno")).toString() == billNo)
                    return list.dbg_Voucher->fieldValue(r, QStringLiteral("statusName")).toString();
            return QString();
        };

        selectOrder(list, order);
        list.btn_Edit->click();
        QCOMPARE(stateShown(QStringLiteral("W1")), QStringLiteral("已确认"));
        // A saved confirmation refreshes the board once.
        QCOMPARE(boardRefreshes, 1);

        // A02 is set as the default before W2 is opened.
        list.DefaultCabinetID = QString::number(a02);
        list.DefaultCabinetName = QStringLiteral("A02");
        selectOrder(list, w2);
        list.btn_Edit->click();
        QCOMPARE(messages.size(), 1);
        // A refused save turns the order into a failed one, and the list shows the failed status.
        QCOMPARE(f->orderState(w2), int(db::OrderFailed));
        QCOMPARE(stateShown(QStringLiteral("W2")), QStringLiteral("确认失败"));
        // The refused order does not refresh the board.
        QCOMPARE(boardRefreshes, 1);
    }

    // The order list: literal filters, orders that are not pending, a
    // confirmation, and cancelling.
    void orderList()
    {
        // The last two arguments give the order's state. This makes W2 cancelled.
        const int cancelled = f->order(QStringLiteral("W2"), 4);
        // The % and _ in this bill number are SQL LIKE wildcards.
        const int wild = f->order(QStringLiteral("W%_3"));
        f->order(QStringLiteral("T1"), 1, 1);
        TFrm_OnlineRegister list;
        list.DefaultCabinetID = QString::number(a01);
        list.DefaultCabinetName = QStringLiteral("A01");
        QList<int> opened;
        list.setConfirmationRunner([&](TFrm_Register_Register &w) {
            if (w.OnlineMode == 1 && w.ConsignCabinetName->SelectedValue == QString::number(a01))
                opened << w.OnlineBillID;
            return int(mrOk);
        });
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // T1 is not listed, and the cancelled W2 is listed with the pending orders.
        QCOMPARE(billNos(list), (QStringList{QStringLiteral("W1"), QStringLiteral("W2"), QStringLiteral("W%_3")}));
        // The detail grid starts with two rows, the same count as W1's two lines.
        QCOMPARE(list.dbg_VoucherList->rowCount(), 2);
        // Each typed pattern matches only W%_3, so the search treats % and _ as plain characters.
        for (const QString &typed : {QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("%_")}) {
            list.edt_Voucher->setText(typed);
            list.btn_Search->click();
            QCOMPARE(billNos(list), QStringList{QStringLiteral("W%_3")});
        }
        // W%_3 was made without lines, so its detail grid is empty.
        QCOMPARE(list.dbg_VoucherList->rowCount(), 0);
        list.btn_ShowAll->click();
        // Show all clears the search text.
        QVERIFY(list.edt_Voucher->text().isEmpty());

        selectOrder(list, cancelled);
        // A double click and a delete on the cancelled order each refuse it, and no confirmation
        // opens.
        Q_EMIT list.dbg_Voucher->rowActivated(list.dbg_Voucher->currentRow());
        list.btn_Del->click();
        QCOMPARE(messages, (QStringList{QStringLiteral("请选择未处理的订单!"), QStringLiteral("请选择未处理的订单!")}));
        QVERIFY(opened.isEmpty());

        selectOrder(list, order);
        // F1 opens the selected pending order's confirmation with the list's default cabinet A01.
        QTest::keyClick(&list, Qt::Key_F1);
        QCOMPARE(opened, QList<int>{order});

        messages.clear();
        selectOrder(list, wild);
        answer = mrNo;
        // With a no answer, the delete only asks its question and the order stays pending.
        list.btn_Del->click();
        QCOMPARE(messages, QStringList{QStringLiteral("是否删除此寄存单: W%_3")});
        QCOMPARE(f->orderState(wild), int(db::OrderPending));
        answer = mrYes;
        list.btn_Del->click();
        QCOMPARE(f->orderState(wild), int(db::OrderCancelled));

        // Confirmed on another workstation while the list was open.
        messages.clear();
        selectOrder(list, order);
        // In this schema nStatus 2 is the confirmed state, as the check below reads it.
        db::exec(t->db(), QStringLiteral("UPDATE BL_TBL_WXConsignation SET nStatus = 2 WHERE onlinebillid = ?"), {order});
        list.btn_Del->click();
        // The delete asks first and then finds the order no longer pending, so it refuses it.
        QCOMPARE(messages, (QStringList{QStringLiteral("是否删除此寄存单: W1"), QStringLiteral("请选择未处理的订单!")}));
        QCOMPARE(f->orderState(order), int(db::OrderConfirmed));
        selectOrder(list, order);
        // Selecting the row again shows the status read after the change made elsewhere.
        QCOMPARE(list.dbg_Voucher->fieldValue(list.dbg_Voucher->currentRow(), QStringLiteral("statusName")).toString(),
                 QStringLiteral("已确认"));

        list.setGeometry(0, 0, 1024, 768);
        QApplication::processEvents();
        const QImage shot = list.grab().toImage();
        QVERIFY(shot.save(QStringLiteral("online_register.png")));
        QCOMPARE(shot.size(), QSize(1024, 768));
    }

    // The main window's poll makes the reminder at its bottom right; closing
    // it acknowledges the orders; a double click confirms with the board's
    // refresh paused.
    void reminder()
    {
        TfrmRegisterMain main(t->db());
        main.setGeometry(0, 0, 1024, 768);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // Stopping both timers means the reminder appears only on the explicit polls below.
        main.trm_ConsignationReminderMsg.stop();
        main.Tmr_PrintWxConsignation.stop();
        main.ConsignationReminderPoll();
        TFrm_ConsignationReminderMsg *r = main.reminderWindow();
        QVERIFY(r);
        QVERIFY(r->isVisible());
        QCOMPARE(r->size(), QSize(822, 219));
        // The reminder sits 10 pixels from the main window's right edge and touches its bottom: x
        // = 1024 - 822 - 10 = 192 and y = 768 - 219 = 549.
        QCOMPARE(r->frameGeometry().topLeft(), main.mapToGlobal(QPoint(1024 - 822 - 10, 768 - 219)));
        // The hint is shown while OnlineBillAutoConfirm is 0.
        QVERIFY(r->lbl_Hint->isVisible());
        QCOMPARE(r->dbg_rememberMsg->rowCount(), 1);
        QVERIFY(r->grab().toImage().save(QStringLiteral("reminder.png")));

        bool refreshWhileOpen = true;
        int opened = 0;
        // The runner records whether the board refresh was on while the window was open, and which
        // order it opened.
        r->setConfirmationRunner([&](TFrm_Register_Register &w) {
            refreshWhileOpen = MainRefreshEnabled;
            opened = w.OnlineMode == 1 ? w.OnlineBillID : -1;
            return int(mrCancel);
        });
        Q_EMIT r->dbg_rememberMsg->rowActivated(0);
        QCOMPARE(opened, order);
        QVERIFY(!refreshWhileOpen);
        // The refresh is paused while the confirmation is open and turned on again afterwards.
        QVERIFY(MainRefreshEnabled);

        QTest::mouseClick(r->lbl_Close, Qt::LeftButton);
        QVERIFY(!r->isVisible());
        main.ConsignationReminderPoll();
        // Closing the reminder acknowledges W1, so the next poll does not show it again.
        QVERIFY(!r->isVisible());

        OnlineBillAutoConfirm = 1;
        f->order(QStringLiteral("W2"));
        main.ConsignationReminderPoll();
        // The poll shows the same reminder window again instead of making a new one.
        QCOMPARE(main.reminderWindow(), r);
        QVERIFY(r->isVisible());
        QVERIFY(!r->lbl_Hint->isVisible());
        // Only the new, unacknowledged W2 is listed. With auto confirm on, the hint is hidden and
        // no message appears.
        QCOMPARE(r->dbg_rememberMsg->rowCount(), 1);
        QVERIFY(messages.isEmpty());
    }

private:
    // Code and spell code are both set to the id.
    void staff(const QString &id, const QString &name, const QString &group)
    {
        db::exec(t->db(), QStringLiteral("INSERT INTO RAZ_TBL_STAFF (StaffID, StaffCode, StaffName, StaffSpellCode, PopedomGroup) "
                                         "VALUES (?, ?, ?, ?, ?)"),
                 {id, id, name, id, group});
    }

    // The services record card writes and voucher prints in written and printed. Pass an empty
    // cabinet to open with no cabinet id at all.
    void openConfirmation(int orderId, const QString &cabinet = QStringLiteral("A01"))
    {
        RegisterServices s;
        s.writeDepositCard = [this](int, const QString &voucher) { written << voucher; };
        s.printVoucher = [this](const QString &voucher) { printed << voucher; };
        confirmation.reset(new TFrm_Register_Register(s));
        confirmation->OnlineMode = 1;
        confirmation->OnlineBillID = orderId;
        confirmation->ConsignCabinetName->setText(cabinet);
        // Any non-empty cabinet name is paired with A01's id.
        confirmation->ConsignCabinetName->SelectedValue = cabinet.isEmpty() ? QString() : QString::number(a01);
        confirmation->show();
        // The window must be active for the focus changes and clicks in the tests.
        QVERIFY(QTest::qWaitForWindowActive(confirmation.get()));
    }

    QStringList cabinetsOfLines() const
    {
        QStringList out;
        for (const RegisterLine &l : confirmation->lines())
            out << l.cabinetName;
        return out;
    }

    static QStringList billNos(const TFrm_OnlineRegister &list)
    {
        QStringList out;
        for (int r = 0; r < list.dbg_Voucher->rowCount(); ++r)
            out << list.dbg_Voucher->fieldValue(r, QStringLiteral("billno")).toString();
        return out;
    }

    // Sets the current row to the row with this order's id. When no row matches, the current row
    // stays as it was.
    static void selectOrder(TFrm_OnlineRegister &list, int orderId)
    {
        for (int r = 0; r < list.dbg_Voucher->rowCount(); ++r)
            if (list.dbg_Voucher->fieldValue(r, QStringLiteral("onlinebillid")).toInt() == orderId)
                list.dbg_Voucher->setCurrentRow(r);
    }

    std::optional<test::SessionScope> session;
    std::unique_ptr<test::TestDatabase> t;
    std::unique_ptr<test::OnlineOrderFixture> f;
    std::unique_ptr<TFrm_Register_Register> confirmation;
    QStringList messages;
    QStringList written;
    QStringList printed;
    // The value the message hook returns to each dialog.
    int answer = mrYes;
    int order = 0;
    int red = 0;
    int beer = 0;
    int a01 = 0;
    int a02 = 0;
};

QTEST_MAIN(TstOnlineWindows)
#include "tst_online_windows.moc"

/*
 * Drives the network-payment list window against the fixture's loopback gateway and test database.
 * It checks what the list asks the gateway, how its buttons follow the selected row, and what it
 * records and prints. Helpers create orders in two ways: through the payment dialog, paid by
 * barcode, or straight through the stored procedure, which never reaches the gateway. Orders are
 * aged by rewriting their creation time against the server clock. Each slot gets a fresh fixture
 * from init, and later slots cover the refund right, the batched grid read and the business-day
 * window.
 */
#include "NetPayWindowFixture.h"

#include "core/MessageBox.h"
#include "core/settings/PublicData.h"
#include "core/grid/DataGrid.h"
#include "rooms/payments/PaymentListGrid.h"
#include "rooms/payments/PaymentListQueries.h"
#include "rooms/payments/TFrm_AlipayInfo.h"
#include "rooms/payments/TFrm_NetPayMan.h"

#include <QLineEdit>
#include <QTableView>
#include "core/controls/ComboBoxCode.h"
#include "database/engine/ServerClock.h"
#include <QPushButton>

using namespace dc;
using namespace dc::rooms;
using Script = test::LoopbackGateway::Script;

// The payment list: the re-query on opening, choosing a paid order, the
// refund with its right and the confirmation of a refund, over the
// loopback gateway.
class TstAlipayList : public QObject {
    Q_OBJECT
    std::unique_ptr<test::NetPayWindowFixture> f;

    // A paid order taken by barcode through the dialog.
    int paidOrder(int platform, const QString &amount)
    {
        // The amount is parsed from text, so callers can pass fractional sums such as 25.5.
        TFrm_NetPayMan form(*f->client, f->t->db(), platform, TFrm_NetPayMan::ModePayment, 1);
        TAlipay_DealSet r;
        r.DealPayMoney = Fixed2::parse(amount);
        r.StaffID = QStringLiteral("1001");
        form.SetupPayment(r);
        // A buyer code is entered and the barcode button pressed, so the payment takes the
        // gateway's barcode path under whatever script it holds for this order.
        form.Edt_BuyerID->setText(QStringLiteral("134567890123456789"));
        form.Btn_BarPay->click();
        // Processes events for up to 15 seconds until the dialog closes with mrOk; on time-out -1
        // is returned, which callers reject with a greater-than-zero check.
        if (!QTest::qWaitFor([&] { return form.result() == mrOk; }, 15000))
            return -1;
        // The id of the order row the dialog recorded.
        return form.request().AlipayInfoID;
    }

    // An unpaid order the gateway never saw, created `minutes` ago.
    int unpaidOrder(const QString &number, int minutes)
    {
        // The row is written only through BL_HV_AlipayInfo, so the gateway never hears of it and
        // its outcome stays unknown to the list.
        db::AlipayInfoInput in;
        in.dealPayNo = number;
        in.dealPayMoney = Fixed2::fromWhole(10);
        in.payType = kWxpay;
        in.staffId = QStringLiteral("1001");
        // MachineIP marks the workstation that owns the order; the re-query test swaps it to make
        // one order belong to another workstation.
        in.ipAddress = MachineIP;
        const db::ProcResult r = db::BL_HV_AlipayInfo(f->t->db(), in);
        // The new row's id is the procedure's AlipayInfoID output; if that output is missing,
        // toInt gives 0.
        const int id = r.outputs.value(QStringLiteral("AlipayInfoID")).toInt();
        // The creation time is overwritten afterwards, so the order's age does not depend on when
        // the insert ran.
        setAge(id, minutes);
        return id;
    }

    void setAge(int id, int minutes)
    {
        // Sets CreateDatetime to the server clock minus 60 × minutes seconds; for example, 29
        // minutes gives serverNow minus 1740 seconds.
        db::exec(f->t->db(), QStringLiteral("UPDATE BL_TBL_AlipayInfo SET CreateDatetime = ? WHERE AlipayInfoID = ?"),
                 {db::dateTimeParam(db::serverNow().addSecs(-60 * minutes)), id});
    }

    // Scans the loaded rows for the one whose AlipayInfoID equals id and makes it current, so the
    // list's buttons follow it; returns false if that row is not loaded.
    static bool selectRow(TFrm_AlipayInfo &list, int id)
    {
        for (int r = 0; r < list.dbg_AlipayInfo->rowCount(); ++r)
            if (list.dbg_AlipayInfo->fieldValue(r, QStringLiteral("AlipayInfoID")).toInt() == id) {
                list.dbg_AlipayInfo->setCurrentRow(r);
                return true;
            }
        return false;
    }

    // The order's DealPayNO, used to find the order inside the request bodies the gateway
    // received.
    QString number(int id) const { return f->record(QStringLiteral("DealPayNO"), id).toString(); }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<test::NetPayWindowFixture>();
        // Without a database every slot is skipped rather than failed.
        if (!f->open())
            QSKIP("no database");
        // Orders without their own script get a success answer.
        f->server->setDefaultScript(Script::Success);
    }
    // Dropping the fixture between slots keeps one slot's orders and gateway history out of the
    // next.
    void cleanup() { f.reset(); }

    // Opening asks again about every order of this workstation whose
    // outcome is unknown and that is within its lifetime (72 hours);
    // another workstation's are left to it. One paid meanwhile is confirmed
    // and its receipt printed when it is chosen, once.
    void requeryOnOpeningAndChoosing()
    {
        // A QR pre-order reaches polling, then the dialog goes out of scope, so confirming the
        // order is left to the list.
        const int paidMeanwhile = [&] {
            TFrm_NetPayMan form(*f->client, f->t->db(), kWxpay, TFrm_NetPayMan::ModePayment, 1);
            TAlipay_DealSet r;
            r.DealPayMoney = Fixed2::fromWhole(18);
            form.SetupPayment(r);
            form.Btn_PreCreate->click();
            (void)QTest::qWaitFor([&] { return form.state() == TFrm_NetPayMan::State::Polling; }, 15000);
            return form.request().AlipayInfoID;
        }();
        // If the pre-order produced no id, the test stops here.
        QVERIFY(paidMeanwhile > 0);
        // Five minutes old, well inside the 72-hour lifetime.
        setAge(paidMeanwhile, 5);
        // Ages of 10, 29 and 31 minutes and two days all lie within 4320 minutes and must be
        // asked; the 200-day order lies past that and must not be.
        unpaidOrder(QStringLiteral("T10"), 10);
        const int at29 = unpaidOrder(QStringLiteral("T29"), 29);
        unpaidOrder(QStringLiteral("T31"), 31);
        unpaidOrder(QStringLiteral("TDAYS"), 2 * 24 * 60);
        unpaidOrder(QStringLiteral("TEXPIRED"), 200 * 24 * 60);
        // MachineIP is swapped for one insert only and then restored, so that order belongs to
        // another workstation while the list opens as this one.
        const QString here = MachineIP;
        MachineIP = QStringLiteral("10.0.0.77");
        unpaidOrder(QStringLiteral("TELSEWHERE"), 1);
        MachineIP = here;
        // The count of printed files before opening, used to show that the re-query prints nothing
        // and that choosing prints exactly one.
        const qsizetype printedBefore = f->output->files.size();

        TFrm_AlipayInfo list(*f->client, f->t->db());
        // ChooseMode 1 opens the list for choosing an order on a fixed platform; the checks below
        // show the pay-type box disabled and set to code 1.
        list.ChooseMode = 1;
        list.Platform = kWxpay;
        list.show();
        // requerying() stays true until the opening re-query ends; only after that are the
        // gateway's requests and the records final.
        QVERIFY(QTest::qWaitFor([&] { return !list.requerying(); }, 15000));
        // All query bodies are joined into one string, so each order number can be found by
        // substring.
        const QString asked = f->asked(QStringLiteral("query")).join(QLatin1Char('\n'));
        QVERIFY(asked.contains(number(paidMeanwhile)));
        for (const char *unknown : {"T10", "T29", "T31", "TDAYS"})
            QVERIFY2(asked.contains(QLatin1String(unknown)), unknown);
        QVERIFY(!asked.contains(QStringLiteral("TELSEWHERE")));
        QVERIFY(!asked.contains(QStringLiteral("TEXPIRED")));
        // The re-query records the payment as status 1 but leaves PrintFlag at 0; printing waits
        // until the order is chosen.
        QCOMPARE(f->record(QStringLiteral("PayStatus"), paidMeanwhile).toInt(), 1);
        QCOMPARE(f->record(QStringLiteral("PrintFlag"), paidMeanwhile).toInt(), 0);
        QCOMPARE(f->output->files.size(), printedBefore); // nothing printed by the re-query
        QVERIFY(!list.cmb_PayType->isEnabled());
        QCOMPARE(list.cmb_PayType->GetSelectedCode(), QStringLiteral("1"));

        // The 29-minute order is unpaid, so query is enabled and refund is not. Choosing it shows
        // kChoosePaidOrder and leaves the list open with result 0.
        QVERIFY(selectRow(list, at29));
        QVERIFY(list.btn_Query->isEnabled() && !list.btn_Refund->isEnabled());
        list.chooseCurrentRow();
        QCOMPARE(f->messages.last(), db::kChoosePaidOrder);
        QCOMPARE(list.result(), 0);

        // On the paid row refund is enabled and query is not. Choosing closes with mrOk, hands
        // over the id and 18.00, prints one receipt and sets PrintFlag to 1.
        QVERIFY(selectRow(list, paidMeanwhile));
        QVERIFY(!list.btn_Query->isEnabled() && list.btn_Refund->isEnabled());
        list.chooseCurrentRow();
        QCOMPARE(list.result(), int(mrOk));
        QCOMPARE(list.chosenRow()->alipayInfoId, paidMeanwhile);
        QCOMPARE(list.chosenRow()->dealPayMoney, Fixed2::fromWhole(18));
        QCOMPARE(f->output->files.size(), printedBefore + 1);
        QCOMPARE(f->record(QStringLiteral("PrintFlag"), paidMeanwhile).toInt(), 1);

        // Chosen again: its receipt was printed already.
        TFrm_AlipayInfo again(*f->client, f->t->db());
        // A second list over the same database: the PrintFlag set earlier means choosing the order
        // again prints nothing more.
        again.ChooseMode = 1;
        again.Platform = kWxpay;
        again.show();
        QVERIFY(QTest::qWaitFor([&] { return !again.requerying(); }, 15000));
        QVERIFY(selectRow(again, paidMeanwhile));
        again.chooseCurrentRow();
        QCOMPARE(again.result(), int(mrOk));
        QCOMPARE(f->output->files.size(), printedBefore + 1);
    }

    // A refund needs right 2835; it is recorded, sent once and confirmed.
    // A refund the platform did not confirm stays requested (7) and is
    // confirmed from the list by sending the same refund number again.
    void refundAndConfirmation()
    {
        // Two paid orders on different platforms, 25.50 and 40.00; the second one is used for the
        // unconfirmed refund.
        const int first = paidOrder(kWxpay, QStringLiteral("25.5"));
        const int second = paidOrder(kAlipay, QStringLiteral("40"));
        QVERIFY(first > 0 && second > 0);
        TFrm_AlipayInfo list(*f->client, f->t->db());
        list.show();
        QVERIFY(selectRow(list, first));

        // Staff 1002 plays the operator without the refund right.
        f->session.staff(QStringLiteral("1002"), QStringLiteral("李新人"));
        int opened = 0;
        // runPayDialog replaces the modal run of the pay dialog; it counts each opening and
        // returns the dialog's result to the list.
        list.runPayDialog = [&](TFrm_NetPayMan &form) {
            ++opened;
            // On the refund page it presses refund and waits until no call is running. Any other
            // page must be the confirmation of the second order, for 40 and with its original
            // number, or -1 is returned.
            if (form.PageControl->currentWidget() == form.TS_Refund) {
                form.Btn_Refund->click();
                (void)QTest::qWaitFor([&] { return form.state() != TFrm_NetPayMan::State::Calling; }, 15000);
            } else {
                // The confirmation of a refund order.
                if (form.request().CheckoutID != kRefundConfirmation
                    || form.request().DealPayMoney != Fixed2::fromWhole(40)
                    || form.request().OldDealPayNO != number(second))
                    return -1;
                // Query on the confirmation page sends the refund again and waits for the dialog
                // to close.
                form.Btn_Query->click();
                (void)QTest::qWaitFor([&] { return form.result() != 0; }, 15000);
            }
            return form.result();
        };
        // Without the right, the list shows the refusal and runs no dialog.
        list.btn_Refund->click();
        QCOMPARE(f->messages.last(), QStringLiteral("您没有退单权限"));
        QCOMPARE(opened, 0);

        // Staff 1001 passes the right check, so one dialog runs.
        f->session.staff(QStringLiteral("1001"), QStringLiteral("王收银"));
        list.btn_Refund->click();
        QCOMPARE(opened, 1);
        QVERIFY(f->messages.contains(QStringLiteral("退单成功")));
        // The paid order moves to status 3, a new row pointing back to it through RefundOfID gets
        // status 8, and the gateway counts one accepted refund.
        QCOMPARE(f->record(QStringLiteral("PayStatus"), first).toInt(), 3);
        const int refund = db::scalar(f->t->db(), QStringLiteral("SELECT AlipayInfoID FROM BL_TBL_AlipayInfo "
                                                                 "WHERE RefundOfID = ?"),
                                      {first})
                               .toInt();
        QCOMPARE(f->record(QStringLiteral("PayStatus"), refund).toInt(), 8);
        QCOMPARE(f->receipts().last(), QStringLiteral("paid"));
        QCOMPARE(f->server->refundsAccepted(), 1);

        // The platform answers the second refund "system busy" (not a final
        // refusal): told as unknown, it stays requested.
        f->server->script(number(second), Script::ErrcodeThenPaid);
        // Under ErrcodeThenPaid the refund is answered with the busy error, shown with
        // kRefundUnknown appended. The refund row stays at 7 even though the gateway took the
        // refund, bringing its count to 2.
        QVERIFY(selectRow(list, second));
        list.btn_Refund->click();
        QCOMPARE(opened, 2);
        QCOMPARE(f->messages.last(), QStringLiteral("系统繁忙") + kRefundUnknown);
        const int pending = db::scalar(f->t->db(), QStringLiteral("SELECT AlipayInfoID FROM BL_TBL_AlipayInfo "
                                                                  "WHERE RefundOfID = ?"),
                                       {second})
                                .toInt();
        QCOMPARE(f->record(QStringLiteral("PayStatus"), pending).toInt(), 7);
        QCOMPARE(f->server->refundsAccepted(), 2);

        // The gateway answers success from here on; the pending refund row enables query.
        f->server->script(number(second), Script::Success);
        QVERIFY(selectRow(list, pending));
        QVERIFY(list.btn_Query->isEnabled());
        // Confirming through the query button checks the same right, so staff 1002 is refused and
        // no dialog opens.
        f->session.staff(QStringLiteral("1002"), QStringLiteral("李新人"));
        list.btn_Query->click();
        QCOMPARE(f->messages.last(), QStringLiteral("您没有退单权限"));
        QCOMPARE(opened, 2);
        f->session.staff(QStringLiteral("1001"), QStringLiteral("王收银"));
        // With the right, the same refund number is sent again. The accepted count stays 2, the
        // refund row becomes 8 and the original order 3.
        list.btn_Query->click();
        QCOMPARE(opened, 3);
        QCOMPARE(f->record(QStringLiteral("PayStatus"), pending).toInt(), 8);
        QCOMPARE(f->server->refundsAccepted(), 2);   // the same refund number, taken once
        QCOMPARE(f->record(QStringLiteral("PayStatus"), second).toInt(), 3);
    }

    // A refund the platform took but whose answer was lost is confirmed from
    // the list by sending it again exactly as first sent (the gateway
    // refuses a re-sent refund that differs), on every channel kind.
    void lostRefundConfirmedAsFirstSent_data()
    {
        // Runs the case once on each of the three platform kinds.
        QTest::addColumn<int>("platform");
        QTest::newRow("Alipay kind") << kAlipay;
        QTest::newRow("WeChat kind") << kWxpay;
        QTest::newRow("app brand") << kQbpay;
    }
    void lostRefundConfirmedAsFirstSent()
    {
        QFETCH(int, platform);
        // The app-brand gateway reports a paid amount of 50.00, matching the order's sum.
        f->server->setQbPaidAmount(QStringLiteral("50.00"));
        const int order = paidOrder(platform, QStringLiteral("50"));
        QVERIFY(order > 0);
        TFrm_AlipayInfo list(*f->client, f->t->db());
        list.show();
        // Same page handling as the refund test, but without checking the confirmation's fields.
        list.runPayDialog = [&](TFrm_NetPayMan &form) {
            if (form.PageControl->currentWidget() == form.TS_Refund) {
                form.Btn_Refund->click();
                (void)QTest::qWaitFor([&] { return form.state() != TFrm_NetPayMan::State::Calling; }, 15000);
            } else {
                form.Btn_Query->click();
                (void)QTest::qWaitFor([&] { return form.result() != 0; }, 15000);
            }
            return form.result();
        };
        // ChargedThenDropped makes the gateway take the refund and lose its answer, so the refund
        // row stays requested; the failure text lists every message shown.
        f->server->script(number(order), Script::ChargedThenDropped);
        QVERIFY(selectRow(list, order));
        list.btn_Refund->click();
        const int refund = db::scalar(f->t->db(), QStringLiteral("SELECT AlipayInfoID FROM BL_TBL_AlipayInfo WHERE RefundOfID = ?"),
                                      {order})
                               .toInt();
        QVERIFY2(f->record(QStringLiteral("PayStatus"), refund).toInt() == db::PayRefundRequested,
                 qPrintable(f->messages.join(QLatin1Char('\n'))));
        QCOMPARE(f->server->refundsAccepted(), 1);

        // Search reloads the list so the new refund row can be selected, and the gateway now
        // answers success.
        f->server->script(number(order), Script::Success);
        list.btn_Search->click();
        QVERIFY(selectRow(list, refund));
        list.btn_Query->click();
        // Confirmation finishes the refund while the gateway still counts only one accepted
        // refund.
        QCOMPARE(f->record(QStringLiteral("PayStatus"), refund).toInt(), int(db::PayRefundDone));
        QCOMPARE(f->server->refundsAccepted(), 1);
        // Every send of the refund carried the same body.
        QList<QByteArray> sends;
        // Collects every body sent to a path ending in refund; the first send and the resend must
        // both be there and match the first byte for byte.
        for (const auto &r : f->server->requests())
            if (r.path.endsWith(QLatin1String("refund")))
                sends << r.body;
        QVERIFY(sends.size() >= 2);
        for (const QByteArray &again : sends)
            QCOMPARE(again, sends.first());
    }

    // Filters take any text as data; an empty list prints nothing.
    void filtersAndEmptyList()
    {
        // One paid order of 7.00 gives a one-row list whose footer total is 7.
        QVERIFY(paidOrder(kWxpay, QStringLiteral("7")) > 0);
        TFrm_AlipayInfo list(*f->client, f->t->db());
        list.show();
        QCOMPARE(list.dbg_AlipayInfo->rowCount(), 1);
        QCOMPARE(list.dbg_AlipayInfo->footerText(0, 1).toDouble(), 7.0);
        // Quotes, braces, percent and underscore must be matched as plain text; no order has that
        // number, so the search returns no rows.
        list.edt_DealPayNO->setText(QStringLiteral("'{{%_"));
        list.btn_Search->click();
        QCOMPARE(list.dbg_AlipayInfo->rowCount(), 0);
        // Print and reprint refuse on an empty list; messages is cleared in between so the second
        // check cannot pass on the first message.
        list.btn_Print->click();
        QCOMPARE(f->messages.last(), QStringLiteral("网络支付明细为空不能打印"));
        f->messages.clear();
        list.btn_RePrint->click();
        QCOMPARE(f->messages.last(), QStringLiteral("网络支付明细为空不能打印"));
        // With no row current, neither query nor refund is enabled.
        QVERIFY(!list.btn_Query->isEnabled() && !list.btn_Refund->isEnabled());
    }

    // The list in batches, newest first, over payments at the same second:
    // every row once in order, one recorded between two batches too, and
    // the whole read for print and export is the list a new search shows.
    void batchesAndWholeRead()
    {
        // One server time is used for all inserts, so equal ages fall on the same second.
        const QDateTime now = db::serverNow();
        // Inserts a paid row (status 1) of 5.00, pay type 1, for staff 1001, created secondsAgo
        // before now.
        const auto record = [&](const QString &number, int secondsAgo) {
            db::exec(f->t->db(),
                     QStringLiteral("INSERT INTO BL_TBL_AlipayInfo (DealPayNO, DealPayMoney, payType, PayStatus, "
                                    "CreateDatetime, staffID, Applicationtag) VALUES (?, 5, 1, 1, ?, '1001', 12)"),
                     {number, db::dateTimeParam(now.addSecs(-secondsAgo))});
        };
        // B2, B3, B4 and B6 share 30 seconds. Newest first gives B5 (10 s), then those four, then
        // B1 (60 s) and B7 (90 s).
        for (const auto &[number, secondsAgo] : QList<std::pair<QString, int>>{
                 {QStringLiteral("B1"), 60}, {QStringLiteral("B2"), 30}, {QStringLiteral("B3"), 30},
                 {QStringLiteral("B4"), 30}, {QStringLiteral("B5"), 10}, {QStringLiteral("B6"), 30},
                 {QStringLiteral("B7"), 90}})
            record(number, secondsAgo);
        // The window spans one hour either side of now; the result shows the -999 and empty fields
        // exclude nothing.
        const db::AlipayInfoFilter filter{now.addSecs(-3600), now.addSecs(3600), {}, -999, {}, -999};
        const auto numbers = [](const DataGrid &grid) {
            QStringList shown;
            for (int r = 0; r < grid.rowCount(); ++r)
                shown << grid.fieldValue(r, QStringLiteral("DealPayNO")).toString();
            return shown;
        };
        // A bare grid set up as the payment list and fed in batches of 3.
        DataGrid grid;
        SetUpPaymentListGrid(&grid);
        grid.loadInBatches(paymentListBatches(f->t->db(), filter, 3));
        // Ties at 30 seconds come out in reverse insertion order, so the first batch ends with B6
        // and B4.
        QCOMPARE(numbers(grid), (QStringList{QStringLiteral("B5"), QStringLiteral("B6"), QStringLiteral("B4")}));
        QVERIFY(grid.isBatched());
        // Other workstations meanwhile: one below the rows read, one above.
        record(QStringLiteral("B8"), 45);
        record(QStringLiteral("B9"), 5);
        QAbstractItemModel *model = grid.view()->model();
        // Fetches until the model reports no more, as scrolling would.
        while (model->canFetchMore({}))
            model->fetchMore({});
        // Each row appears once, with B8 between B2 (30 s) and B1 (60 s) and no B9.
        QCOMPARE(numbers(grid), (QStringList{QStringLiteral("B5"), QStringLiteral("B6"), QStringLiteral("B4"),
                                             QStringLiteral("B3"), QStringLiteral("B2"), QStringLiteral("B8"),
                                             QStringLiteral("B1"), QStringLiteral("B7")}));
        // A whole read runs the query afresh, so B9 now leads, and nine rows of 5.00 total 45.
        grid.loadAllRows();
        QCOMPARE(numbers(grid), (QStringList{QStringLiteral("B9"), QStringLiteral("B5"), QStringLiteral("B6"),
                                             QStringLiteral("B4"), QStringLiteral("B3"), QStringLiteral("B2"),
                                             QStringLiteral("B8"), QStringLiteral("B1"), QStringLiteral("B7")}));
        QCOMPARE(grid.footerText(0, 1).toDouble(), 45.0);
        // No message box appeared during the batching.
        QVERIFY(f->messages.isEmpty());
    }

    // The list opens on the business day the clock is in, from its begin
    // hour up to, not including, its end hour: an order made at the end
    // hour is the next day's only, and one made at 05:59:59.6 is booked
    // within the day that ends at 06:00.
    void theListOpensOnTheBusinessDay_data()
    {
        QTest::addColumn<int>("beginHour");
        QTest::addColumn<int>("endHour");
        QTest::addColumn<QDateTime>("ordered");
        QTest::addColumn<QDateTime>("opened");
        QTest::addColumn<bool>("listed");
        const QDate day(2027, 6, 15);
        // With begin and end hour both 8, an order at 8:00 belongs to the next day. Opened at
        // 7:59:59 it is not listed; opened at 8:00 it is.
        QTest::newRow("at the end hour, in the day it ends")
            << 8 << 8 << QDateTime(day, QTime(8, 0)) << QDateTime(day, QTime(7, 59, 59)) << false;
        QTest::newRow("at the end hour, in the day it begins")
            << 8 << 8 << QDateTime(day, QTime(8, 0)) << QDateTime(day, QTime(8, 0)) << true;
        // The day runs from 10:00 to 06:00; an order at 05:59:59.600, opened at that instant, must
        // still be listed rather than rounded into 06:00.
        QTest::newRow("in the day's last second")
            << 10 << 6 << QDateTime(day, QTime(5, 59, 59, 600)) << QDateTime(day, QTime(5, 59, 59, 600)) << true;
    }
    void theListOpensOnTheBusinessDay()
    {
        QFETCH(int, beginHour);
        QFETCH(int, endHour);
        QFETCH(QDateTime, ordered);
        QFETCH(QDateTime, opened);
        QFETCH(bool, listed);
        // The list reads these global business hours when it opens.
        BusinessTimeBegin = beginHour;
        BusinessTimeEnd = endHour;
        {
            // The server clock is pinned to the order time only inside this block, so the new row
            // is stamped with that time.
            const db::ServerClockPin clock(ordered);
            db::AlipayInfoInput in;
            in.dealPayNo = QStringLiteral("EDGE1");
            in.dealPayMoney = Fixed2::fromWhole(10);
            in.payType = kWxpay;
            in.staffId = QStringLiteral("1001");
            in.ipAddress = MachineIP;
            QVERIFY(db::BL_HV_AlipayInfo(f->t->db(), in).ok());
        }
        // The clock is pinned to the opening time so the list picks its day from it.
        const db::ServerClockPin clock(opened);
        TFrm_AlipayInfo list(*f->client, f->t->db());
        list.show();
        // One row if the order falls within the business day of the opening time, otherwise none.
        QCOMPARE(list.dbg_AlipayInfo->rowCount(), listed ? 1 : 0);
    }
};

// A full application is needed because the list and dialog windows are shown.
QTEST_MAIN(TstAlipayList)
#include "tst_alipay_list.moc"

/*
 * Qt Test suite that drives the net-pay order engine (QR pre-orders, barcode payments, status
 * queries, write-offs, refunds, the round over unknown orders and the card sale's hand-over rows)
 * against a local loopback gateway and a fresh test database. init builds these for every test
 * function and cleanup tears them down in reverse. Tests build NetPayOrderService objects through
 * service() and await their callback-based calls with run(). They then check BL_TBL_AlipayInfo
 * columns through value(), the gateway's request log, the receipt ids collected in printed, and
 * the texts gathered in messages and output.
 */
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/engine/ServerClock.h"
#include "database/engine/Sql.h"
#include "database/rooms/payments/PaymentOrders.h"
#include "rooms/payments/HttpNetPayGateway.h"
#include "rooms/payments/NetPayOrderService.h"
#include "rooms/payments/RoomsPaymentService.h"
#include "rooms/payments/UnknownOrderRequery.h"
#include "support/LoopbackGateway.h"
#include "support/RecordMessages.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QDirIterator>
#include <QScopeGuard>
#include <QSqlRecord>
#include <QtTest>

#include <optional>

using namespace dc;
using namespace dc::rooms;
using Script = test::LoopbackGateway::Script;

namespace {

// Merchant keys registered with the loopback server and placed in the configs; each is distinctive
// so keysInClearNowhere can search for it as plain text.
const QString kWxKey = QStringLiteral("WXKEY-7f3a9c1e5b");
const QString kAliKey = QStringLiteral("ALIKEY-2d8e6f0a4c");
const QString kQbKey = QStringLiteral("QBKEY-9b1c3e5d7f");

// Null until initTestCase points it at output; while set, captureOutput appends the text of every
// Qt log message, ignoring its type and context.
QStringList *capturedOutput = nullptr;
void captureOutput(QtMsgType, const QMessageLogContext &, const QString &text)
{
    if (capturedOutput)
        *capturedOutput << text;
}

} // namespace

// Payments, queries, write-offs and refunds of the payment dialogs' engine,
// over the loopback gateway and the records in the database.
class TstNetPayOrders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The handler stays installed for the whole run, and nothing clears output between test
    // functions, so output holds the log of every test run so far.
    void initTestCase()
    {
        capturedOutput = &output;
        qInstallMessageHandler(captureOutput);
    }
    void init()
    {
        // Order matters: the configs below need server->url(), so the server must be started
        // before them, and the client is built from a config.
        session.emplace();
        t.reset(new test::TestDatabase);
        DC_OPEN_DB(*t);
        server.reset(new test::LoopbackGateway);
        QVERIFY(server->start());
        // Each merchant id gets the same key its config carries, so signatures made by either side
        // agree.
        server->setKey(QStringLiteral("wx1"), kWxKey);
        server->setKey(QStringLiteral("ali1"), kAliKey);
        server->setKey(QStringLiteral("qb"), kQbKey);
        AlipayConfig = {QStringLiteral("支付宝'店"), server->url(), QStringLiteral("ali1"), kAliKey, {}, QStringLiteral("2088"), {}, {}};
        WxpayConfig = {QStringLiteral("微信{{店"), server->url(), QStringLiteral("wx1"), kWxKey, {}, {}, {}, {}};
        QbpayConfig = {QStringLiteral("Q贝店"), server->url(), QStringLiteral("qb"), kQbKey, {}, {}, {}, {}};
        session->machine(QStringLiteral("10.0.0.5"));
        // These globals outlive a test function and writeOff switches WeChat to the new interface,
        // so both are put back to 0 before every test.
        AlipayNewOrOld = 0;
        WxpayNewOrOld = 0;
        // One client for the app-brand config with a 3000 ms limit is shared by every service,
        // round and RoomsPaymentService a test builds.
        client.reset(new HttpNetPayGateway(QbpayConfig, std::chrono::milliseconds(3000)));
        test::recordMessages(messages);
        // printed is cleared here for each test; output is not.
        printed.clear();
    }
    void cleanup()
    {
        // Reverse of init: the message hook goes first, then the client before the server it talks
        // to, then the database and the session.
        setMessageHook({});
        client.reset();
        server.reset();
        t.reset();
        session.reset();
    }
    void cleanupTestCase() { qInstallMessageHandler(nullptr); }

    // Rows map a platform and a raw state to the shown text and the paid flag. Alipay's
    // TRADE_FINISHED is not counted as paid, a platform value of 7 gets Alipay's texts, and an
    // unrecognised state is shown as its raw text.
    void payStatesAsData_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("paid");
        QTest::newRow("wx success") << kWxpay << "SUCCESS" << "交易成功" << true;
        QTest::newRow("wx user paying") << kWxpay << "USERPAYING" << "用户支付中" << false;
        QTest::newRow("wx unknown") << kWxpay << "ODD" << "ODD" << false;
        QTest::newRow("ali finished is not paid") << kAlipay << "TRADE_FINISHED" << "交易成功且结束" << false;
        QTest::newRow("ali success") << kAlipay << "TRADE_SUCCESS" << "交易成功" << true;
        QTest::newRow("other platform acts as alipay") << 7 << "WAIT_BUYER_PAY" << "交易创建，等待买家付款" << false;
        QTest::newRow("qb written off") << kQbpay << "2" << "已核销" << true;
        QTest::newRow("qb other value") << kQbpay << "5" << "5" << false;
    }
    void payStatesAsData()
    {
        QFETCH(int, platform);
        QFETCH(QString, state);
        QFETCH(QString, text);
        QFETCH(bool, paid);
        // describePayState is a pure lookup, so no gateway or database is involved here.
        const PayStateView v = describePayState(platform, state);
        QCOMPARE(v.text, text);
        QCOMPARE(v.paid, paid);
    }

    // A QR pre-order: recorded unpaid with its code and QR receipt; the
    // queries find it unpaid, then paid; the paid receipt follows once.
    void preOrderThenPaid_data()
    {
        QTest::addColumn<int>("platform");
        QTest::newRow("WeChat Pay") << kWxpay;
        QTest::newRow("Alipay") << kAlipay;
        QTest::newRow("app-brand") << kQbpay;
    }
    void preOrderThenPaid()
    {
        QFETCH(int, platform);
        // With PendingThenPaid the first query of an order finds it unpaid and a later one finds
        // it paid; the app-brand answer reports 12.34 as paid.
        server->setDefaultScript(Script::PendingThenPaid);
        server->setQbPaidAmount(QStringLiteral("12.34"));
        auto svc = service(platform, QStringLiteral("12.34"));
        QVERIFY(run<bool>([&](auto done) { svc->PrecreateOrder(done); }));
        const int id = svc->request().AlipayInfoID;
        QVERIFY(id > 0);
        // The pre-order alone already prints one receipt, the QR receipt, for the new record.
        QCOMPARE(printed, QList<int>{id});
        QCOMPARE(value(QStringLiteral("qrcode"), id).toString(), QStringLiteral("https://qr.example/pay/1"));
        QCOMPARE(value(QStringLiteral("PayStatus"), id).toInt(), 0);

        // QueryAndConfirm gives 1 while the order is still unpaid and 0 once it is confirmed paid,
        // as the second call shows.
        QCOMPARE(run<int>([&](auto done) { svc->QueryAndConfirm(true, true, done); }), 1);
        QCOMPARE(run<int>([&](auto done) { svc->QueryAndConfirm(true, true, done); }), 0);
        QVERIFY(svc->statusText().startsWith(platform == kQbpay ? QStringLiteral("已支付完成") : QStringLiteral("交易成功")));
        QCOMPARE(value(QStringLiteral("PayStatus"), id).toInt(), 1);
        QCOMPARE(Fixed2::fromVariant(value(QStringLiteral("DealPayMoney"), id)), Fixed2::parse(QStringLiteral("12.34")));
        // A third query of a paid order still gives 0 but prints nothing more, so printed holds
        // exactly the QR receipt and one paid receipt.
        QCOMPARE(run<int>([&](auto done) { svc->QueryAndConfirm(true, true, done); }), 0);
        QCOMPARE(printed, (QList<int>{id, id}));
        if (platform == kAlipay) {
            QCOMPARE(value(QStringLiteral("AlipayInfoAccount"), id).toString(), QStringLiteral("buyer@example.com"));
            QCOMPARE(value(QStringLiteral("QbPayID"), id).toInt(), 2088);
        }
        // A successful flow must not have raised any message.
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    }

    // What a query's state does to an unpaid order, on each platform kind:
    // a closed state ends the asking at once, the unpaid state once the
    // order is past its lifetime (72 hours), any other state never.
    void orderEnds_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<int>("script");
        QTest::addColumn<int>("ageHours");
        QTest::addColumn<bool>("ended");
        QTest::newRow("WeChat closed") << kWxpay << int(Script::Closed) << 0 << true;
        QTest::newRow("WeChat revoked") << kWxpay << int(Script::Revoked) << 0 << true;
        QTest::newRow("WeChat unpaid, within its lifetime") << kWxpay << int(Script::Unpaid) << 71 << false;
        QTest::newRow("WeChat unpaid, past its lifetime") << kWxpay << int(Script::Unpaid) << 73 << true;
        QTest::newRow("WeChat user paying, past its lifetime") << kWxpay << int(Script::TimeOutThenUnknown) << 73 << false;
        QTest::newRow("Alipay closed") << kAlipay << int(Script::Closed) << 0 << true;
        QTest::newRow("Alipay unpaid, within its lifetime") << kAlipay << int(Script::Unpaid) << 71 << false;
        QTest::newRow("Alipay unpaid, past its lifetime") << kAlipay << int(Script::Unpaid) << 73 << true;
        QTest::newRow("app-brand unpaid, within its lifetime") << kQbpay << int(Script::Unpaid) << 71 << false;
        QTest::newRow("app-brand unpaid, past its lifetime") << kQbpay << int(Script::Unpaid) << 73 << true;
    }
    void orderEnds()
    {
        QFETCH(int, platform);
        QFETCH(int, script);
        QFETCH(int, ageHours);
        QFETCH(bool, ended);
        // The data column holds the script as int, so it is cast back to the enum here.
        server->setDefaultScript(Script(script));
        auto svc = service(platform, QStringLiteral("5"));
        QVERIFY(run<bool>([&](auto done) { svc->PrecreateOrder(done); }));
        const int id = svc->request().AlipayInfoID;
        // Backdates the order against the server clock: with the 72-hour lifetime, 71 hours is
        // still inside and 73 is past it.
        db::exec(t->db(), QStringLiteral("UPDATE BL_TBL_AlipayInfo SET CreateDatetime = ? WHERE AlipayInfoID = ?"),
                 {db::dateTimeParam(db::serverNow(t->db()).addSecs(-3600 * ageHours)), id});
        // Both queries give 1; the second checks that an ended order stays ended and an open one
        // stays open.
        for (int query = 0; query < 2; ++query)
            QCOMPARE(run<int>([&](auto done) { svc->QueryAndConfirm(false, false, done); }), 1);
        QCOMPARE(value(QStringLiteral("PayStatus"), id).toInt(), int(db::PayUnpaid));
        // Refused is set exactly when the asking ended, and the outcome stays unknown exactly when
        // it did not; no row ever reaches the paid state or a charge.
        QCOMPARE(value(QStringLiteral("Refused"), id).toInt(), ended ? 1 : 0);
        QCOMPARE(db::IsAlipayOutcomeUnknown(t->db(), svc->request().DealPayNO), !ended);
        QCOMPARE(server->charges(svc->request().DealPayNO), 0);
    }

    // The round asks only about orders within their lifetime (here the
    // setting, 2 hours), of every platform kind; the list shows the older
    // ones still unknown as "未确认" and leaves the closed ones unpaid.
    void lifetimeBoundsTheRound()
    {
        // The lifetime is a global, so the scope guard puts the old value back even when a failed
        // check returns early.
        const int kept = NetPayOrderLifetimeHours;
        NetPayOrderLifetimeHours = 2;
        auto restore = qScopeGuard([kept] { NetPayOrderLifetimeHours = kept; });
        const QDateTime now = db::serverNow(t->db());
        // Inserts an unpaid order and backdates it by the given minutes. App-brand orders get pay
        // id 7000 + minutes, so QBYOUNG carries 7002. A failed QVERIFY inside returns only from
        // this lambda, not from the test.
        auto order = [&](const QString &no, int platform, int minutes, bool closed = false) {
            db::AlipayInfoInput in;
            in.dealPayNo = no;
            in.dealPayMoney = Fixed2::fromWhole(3);
            in.payType = platform;
            in.ipAddress = MachineIP;
            in.qbPayId = platform == kQbpay ? QString::number(7000 + minutes) : QString();
            QVERIFY(db::BL_HV_AlipayInfo(t->db(), in).ok());
            db::exec(t->db(), QStringLiteral("UPDATE BL_TBL_AlipayInfo SET CreateDatetime = ? WHERE DealPayNO = ?"),
                     {db::dateTimeParam(now.addSecs(-60 * minutes)), no});
            if (closed)
                db::MarkAlipayRefused(t->db(), no);
        };
        // Against the 2-hour (120-minute) lifetime: 100, 1 and 2 minutes are inside, while 130,
        // 121 and 200 days are past it.
        order(QStringLiteral("WXYOUNG"), kWxpay, 100);
        order(QStringLiteral("WXOLD"), kWxpay, 130);
        order(QStringLiteral("ALIYOUNG"), kAlipay, 1);
        order(QStringLiteral("ALIOLD"), kAlipay, 200 * 24 * 60);
        order(QStringLiteral("QBYOUNG"), kQbpay, 2);
        order(QStringLiteral("QBOLD"), kQbpay, 121);
        // WXCLOSED is as old as WXOLD but marked refused, so the list shows it unpaid rather than
        // unconfirmed.
        order(QStringLiteral("WXCLOSED"), kWxpay, 130, true);

        bool ended = false;
        // The round queries the database itself and reports its end through the callback; the test
        // polls for that for up to 15 seconds.
        UnknownOrderRequery round(*client, t->db());
        round.start([&] { ended = true; });
        QTRY_VERIFY_WITH_TIMEOUT(ended, 15000);
        QStringList asked;
        for (const auto &r : server->requests())
            asked << QString::fromUtf8(r.body);
        // Exactly the three young orders were asked, one request each.
        QCOMPARE(asked.size(), 3);
        const QString all = asked.join(QLatin1Char('\n'));
        QVERIFY(all.contains(QStringLiteral("WXYOUNG")) && all.contains(QStringLiteral("ALIYOUNG")));
        // The app-brand order is found in the requests by its pay id 7002 rather than by its order
        // number.
        QVERIFY(all.contains(QStringLiteral("7002")));

        db::AlipayInfoFilter filter;
        // A window one year back so that ALIOLD, 200 days old, is listed too.
        filter.begin = now.addYears(-1);
        filter.end = now.addDays(1);
        // The list must use the same lifetime as the round, or it would disagree about which
        // orders count as unconfirmed.
        filter.orderLifetimeHours = NetPayOrderLifetimeHours;
        const db::BoundSql list = db::AlipayInfoListStatement(t->db(), filter);
        QSqlQuery rows = db::exec(t->db(), list.sql, list.args);
        QMap<QString, QString> shown;
        while (rows.next())
            shown.insert(rows.value(QStringLiteral("DealPayNO")).toString(), rows.value(QStringLiteral("CPayStatus")).toString());
        const QString unknown = QStringLiteral("未确认");
        const QString unpaid = QStringLiteral("客人未付款");
        QCOMPARE(shown, (QMap<QString, QString>{{QStringLiteral("WXYOUNG"), unpaid}, {QStringLiteral("WXOLD"), unknown},
                                                 {QStringLiteral("ALIYOUNG"), unpaid}, {QStringLiteral("ALIOLD"), unknown},
                                                 {QStringLiteral("QBYOUNG"), unpaid}, {QStringLiteral("QBOLD"), unknown},
                                                 {QStringLiteral("WXCLOSED"), unpaid}}));
    }

    // A barcode payment: only the platform's final refusal marks the order
    // failed; with any other error, or no answer to believe, the order stays
    // unpaid (unknown) and the queries of the same number settle it; a
    // repeated "paid" records and prints once.
    void barcodePayment_data()
    {
        // Per script: the barcode outcome, what each of two later QueryAndConfirm calls gives, the
        // final PayStatus, whether remark is the barcode-failure remark, and whether the loopback
        // charged the buyer.
        QTest::addColumn<int>("script");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("confirm");   // QueryAndConfirm afterwards
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("remark");
        QTest::addColumn<bool>("charged");
        QTest::newRow("success") << int(Script::Success) << int(BarcodeOutcome::Paid) << 0 << 1 << false << true;
        QTest::newRow("duplicate") << int(Script::DuplicateNotify) << int(BarcodeOutcome::Paid) << 0 << 1 << false << true;
        QTest::newRow("final refusal") << int(Script::Refuse) << int(BarcodeOutcome::Refused) << 1 << 0 << true << false;
        QTest::newRow("errcode then paid") << int(Script::ErrcodeThenPaid) << int(BarcodeOutcome::Unknown) << 0 << 1 << false
                                           << true;
        QTest::newRow("time-out then paid") << int(Script::TimeOut) << int(BarcodeOutcome::Unknown) << 0 << 1 << false << true;
        QTest::newRow("time-out then unknown")
            << int(Script::TimeOutThenUnknown) << int(BarcodeOutcome::Unknown) << 1 << 0 << false << false;
        QTest::newRow("charged, then dropped")
            << int(Script::ChargedThenDropped) << int(BarcodeOutcome::Unknown) << 0 << 1 << false << true;
        // Charged, but no answer can be believed: the order stays unpaid,
        // unmarked, for the list to query again.
        QTest::newRow("bad signature") << int(Script::BadSignature) << int(BarcodeOutcome::Unknown) << -1 << 0 << false << true;
        QTest::newRow("malformed") << int(Script::Malformed) << int(BarcodeOutcome::Unknown) << -1 << 0 << false << true;
        QTest::newRow("duplicate keys") << int(Script::DuplicateKeys) << int(BarcodeOutcome::Unknown) << -1 << 0 << false
                                        << true;
        QTest::newRow("another order number")
            << int(Script::OtherOrderNumber) << int(BarcodeOutcome::Unknown) << -1 << 0 << false << true;
    }
    void barcodePayment()
    {
        QFETCH(int, script);
        QFETCH(int, outcome);
        QFETCH(int, confirm);
        QFETCH(int, status);
        QFETCH(bool, remark);
        QFETCH(bool, charged);
        auto svc = service(kWxpay, QStringLiteral("20"));
        // Scripts attach to the order number, which service() already assigned, so they must be
        // set before paying.
        server->script(svc->request().DealPayNO, Script(script));
        // The buyer code is padded with spaces; the record must keep it trimmed.
        svc->setBuyerCode(QStringLiteral(" 134567890123456789 "));
        QCOMPARE(int(run<BarcodeOutcome>([&](auto done) { svc->BarcodePay(done); })), outcome);
        const int id = svc->request().AlipayInfoID;
        QCOMPARE(value(QStringLiteral("BuyerID"), id).toString(), QStringLiteral("134567890123456789"));
        // Two queries in a row must give the same result, so a repeated paid answer is neither
        // recorded nor printed twice.
        QCOMPARE(run<int>([&](auto done) { svc->QueryAndConfirm(false, true, done); }), confirm);
        QCOMPARE(run<int>([&](auto done) { svc->QueryAndConfirm(false, true, done); }), confirm);
        QCOMPARE(value(QStringLiteral("PayStatus"), id).toInt(), status);
        QCOMPARE(value(QStringLiteral("remark"), id).toString() == db::kBarcodePayFailedRemark, remark);
        // Unknown is exactly the unpaid case without the failure remark.
        QCOMPARE(db::IsAlipayOutcomeUnknown(t->db(), svc->request().DealPayNO), status == 0 && !remark);
        QCOMPARE(printed.size(), status == 1 ? 1 : 0);
        QCOMPARE(server->charges(svc->request().DealPayNO), charged ? 1 : 0);
        // Retries and queries reuse the one record rather than adding rows.
        QCOMPARE(db::scalar(t->db(), QStringLiteral("SELECT COUNT(*) FROM BL_TBL_AlipayInfo")).toInt(), 1);
    }

    // App-brand barcode pay keeps the platform's pay id with the order.
    void appBrandBarcodeKeepsItsPayId()
    {
        auto svc = service(kQbpay, QStringLiteral("5"));
        svc->setBuyerCode(QStringLiteral("13800000000"));
        QCOMPARE(int(run<BarcodeOutcome>([&](auto done) { svc->BarcodePay(done); })), int(BarcodeOutcome::Paid));
        // The app-brand answer's pay id must be stored as a number; the check only asks that it is
        // at least 5000.
        QVERIFY(value(QStringLiteral("QbPayID"), svc->request().AlipayInfoID).toInt() >= 5000);
    }

    // A write-off answered 6408 counts as done; with the new WeChat
    // interface a paid order needs none.
    void writeOff()
    {
        auto svc = service(kWxpay, QStringLiteral("8"));
        // The write-off request is answered 6408, which the service must treat as already written
        // off.
        server->script(svc->request().DealPayNO, Script::WriteOff6408);
        QVERIFY(run<bool>([&](auto done) { svc->PrecreateOrder(done); }));
        // Querying a paid pre-order with the old WeChat interface sends one write-off and copies
        // the returned pay id and code into the request.
        QCOMPARE(run<int>([&](auto done) { svc->QueryAndConfirm(true, false, done); }), 0);
        QCOMPARE(writeOffs(), 1);
        QCOMPARE(svc->request().QbPayID, QStringLiteral("12345"));
        QCOMPARE(svc->request().QbPayCode, QStringLiteral("ABC"));

        // With the new interface the next paid order sends no write-off, so the count stays at 1;
        // init resets this flag for other tests.
        WxpayNewOrOld = 1;
        auto next = service(kWxpay, QStringLiteral("8"));
        QVERIFY(run<bool>([&](auto done) { next->PrecreateOrder(done); }));
        QCOMPARE(run<int>([&](auto done) { next->QueryAndConfirm(true, false, done); }), 0);
        QCOMPARE(writeOffs(), 1);
    }

    // Refunds: the accepted sum never passes the paid amount, the refund is
    // sent only after the database accepted it, and the confirmation of a
    // requested refund re-sends the same refund number.
    void refundAndConfirmation()
    {
        auto pay = service(kWxpay, QStringLiteral("10"));
        pay->setBuyerCode(QStringLiteral("134567890123456789"));
        QCOMPARE(int(run<BarcodeOutcome>([&](auto done) { pay->BarcodePay(done); })), int(BarcodeOutcome::Paid));
        QCOMPARE(run<int>([&](auto done) { pay->QueryAndConfirm(false, false, done); }), 0);
        const int order = pay->request().AlipayInfoID;

        // Builds a refund service against the paid 10.00 order, naming its record and order
        // number; RefundedOrderMoney is the original paid amount.
        auto refund = [&](const char *amount) {
            TAlipay_DealSet r;
            r.DealPayMoney = Fixed2::parse(QString::fromLatin1(amount));
            r.RefundedOrderMoney = Fixed2::parse(QStringLiteral("10"));
            r.SourceAlipayInfoID = order;
            r.OldDealPayNO = pay->request().DealPayNO;
            r.StaffID = QStringLiteral("001");
            r.CheckoutID = -1;
            auto svc = std::make_unique<NetPayOrderService>(*client, t->db());
            svc->printReceipt = [this](int id, bool) { printed << id; };
            svc->SetupPayment(kWxpay, r);
            svc->renewDealPayNO(0);
            return svc;
        };
        // 6.00 of the 10.00 is refunded, recorded as done and printed once under the refund's own
        // record id.
        auto first = refund("6");
        QVERIFY(run<bool>([&](auto done) { first->Refund(done); }));
        QCOMPARE(messages.last(), QStringLiteral("退单成功"));
        QCOMPARE(value(QStringLiteral("PayStatus"), first->request().AlipayInfoID).toInt(), int(db::PayRefundDone));
        QCOMPARE(printed, QList<int>{first->request().AlipayInfoID});

        // Only 4.00 remains, so 4.01 is refused by the database and never reaches the gateway; the
        // loopback still counts a single accepted refund.
        auto tooMuch = refund("4.01");
        QVERIFY(!run<bool>([&](auto done) { tooMuch->Refund(done); }));
        QCOMPARE(server->refundsAccepted(), 1);

        // A refund recorded as requested whose answer never came.
        auto lost = refund("4");
        // Records a 4.00 refund as requested without sending it, as if its answer had been lost.
        QVERIFY(lost->SaveAlipayInfo(db::DealRefundRequested, false));
        TAlipay_DealSet q;
        q.DealPayNO = lost->request().DealPayNO;
        q.OldDealPayNO = pay->request().DealPayNO;
        q.DealPayMoney = Fixed2::parse(QStringLiteral("4"));
        q.RefundedOrderMoney = Fixed2::parse(QStringLiteral("10"));
        q.SourceAlipayInfoID = lost->request().AlipayInfoID;
        // kRefundConfirmation tells QueryAndConfirm to confirm the refund named by DealPayNO
        // rather than query a payment.
        q.CheckoutID = kRefundConfirmation;
        NetPayOrderService confirm(*client, t->db());
        confirm.SetupPayment(kWxpay, q);
        // Each round re-sends the same refund number: the first is accepted, the second is not
        // counted again, so the total stays 2.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(run<int>([&](auto done) { confirm.QueryAndConfirm(false, false, done); }), 0);
            QCOMPARE(server->refundsAccepted(), 2);
        }
        QCOMPARE(value(QStringLiteral("PayStatus"), lost->request().AlipayInfoID).toInt(), int(db::PayRefundDone));
        // 6.00 + 4.00 equals the paid 10.00, so the original order becomes wholly refunded.
        QCOMPARE(value(QStringLiteral("PayStatus"), order).toInt(), int(db::PayRefundedWhole));
    }

    // A refund whose answer was lost is told as unknown, not as a refusal:
    // it stays requested and the workstation's round of unknown orders (the
    // main window's timer) confirms it by re-sending it as first sent. A
    // final refusal is told as such and ends the asking.
    void refundOutcomes()
    {
        // Pays by barcode and confirms; the results are not checked here because other tests cover
        // them.
        auto paid = [&](const char *amount) {
            auto pay = service(kWxpay, QString::fromLatin1(amount));
            pay->setBuyerCode(QStringLiteral("134567890123456789"));
            run<BarcodeOutcome>([&](auto done) { pay->BarcodePay(done); });
            run<int>([&](auto done) { pay->QueryAndConfirm(false, false, done); });
            return pay;
        };
        // Refunds the whole paid amount of the given payment.
        auto refundOf = [&](const NetPayOrderService &pay) {
            TAlipay_DealSet r;
            r.DealPayMoney = pay.request().DealPayMoney;
            r.RefundedOrderMoney = pay.request().DealPayMoney;
            r.SourceAlipayInfoID = pay.request().AlipayInfoID;
            r.OldDealPayNO = pay.request().DealPayNO;
            r.StaffID = QStringLiteral("001");
            auto svc = std::make_unique<NetPayOrderService>(*client, t->db());
            svc->SetupPayment(kWxpay, r);
            svc->renewDealPayNO(0);
            return svc;
        };
        auto lostPay = paid("25.50");
        // The script goes on the original payment's number, so the refund request about it is
        // charged and its answer dropped.
        server->script(lostPay->request().DealPayNO, Script::ChargedThenDropped);
        auto lost = refundOf(*lostPay);
        QVERIFY(!run<bool>([&](auto done) { lost->Refund(done); }));
        // A lost answer is reported as a network failure followed by the refund-unknown text, and
        // the refund stays unknown although the loopback accepted it.
        QCOMPARE(messages.last(), QStringLiteral("网络通信失败：无法连接支付网关") + kRefundUnknown);
        QVERIFY(db::IsAlipayOutcomeUnknown(t->db(), lost->request().DealPayNO));
        QCOMPARE(server->refundsAccepted(), 1);

        auto refusedPay = paid("8");
        server->script(refusedPay->request().DealPayNO, Script::Refuse);
        auto refused = refundOf(*refusedPay);
        QVERIFY(!run<bool>([&](auto done) { refused->Refund(done); }));
        QCOMPARE(messages.last(), QStringLiteral("不可退款"));
        // A final refusal is shown as such and is no longer unknown, so the round leaves it alone.
        QVERIFY(!db::IsAlipayOutcomeUnknown(t->db(), refused->request().DealPayNO));

        // From now on the loopback answers; the requery round re-sends the lost refund, and the
        // loopback keeps its count at 1 because the refund number is the same as first sent.
        server->script(lostPay->request().DealPayNO, Script::Success);
        RoomsPaymentService payments(*client, [this] { return t->db(); });
        payments.RequeryUnknownOrders();
        QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral("PayStatus"), lost->request().AlipayInfoID).toInt(),
                                  int(db::PayRefundDone), 15000);
        QCOMPARE(value(QStringLiteral("PayStatus"), lostPay->request().AlipayInfoID).toInt(), int(db::PayRefundedWhole));
        QCOMPARE(server->refundsAccepted(), 1);
        QVERIFY(!db::IsAlipayOutcomeUnknown(t->db(), lost->request().DealPayNO));
    }

    // The card sale's side: hand-over rows by platform (or all of them), the
    // buy-card activities' error text in the reply.
    void paymentServiceForTheCardSale()
    {
        RoomsPaymentService payments(*client, [this] { return t->db(); });
        // Indexed by platform value, so kWxpay and kAlipay must both be 0 or 1.
        int ids[2] = {};
        for (const int platform : {kWxpay, kAlipay}) {
            auto svc = service(platform, QStringLiteral("9.90"));
            QVERIFY(run<bool>([&](auto done) { svc->PrecreateOrder(done); }));
            QCOMPARE(run<int>([&](auto done) { svc->QueryAndConfirm(false, false, done); }), 0);
            // Hands each paid order over to the card sale as a temporary row for this machine.
            db::TempAlipayInfoInput in;
            in.alipayInfoId = svc->request().AlipayInfoID;
            in.dealPayMoney = svc->request().DealPayMoney;
            in.ipAddress = MachineIP;
            in.payType = platform;
            in.usePayType = services::kNetPayCardSale;
            QVERIFY(db::BL_HV_tempAlipayInfo(t->db(), in).ok());
            ids[platform] = in.alipayInfoId;
        }
        const services::TempNetPay wx = payments.GetTempAlipayPay(MachineIP, kWxpay, services::kNetPayCardSale);
        QCOMPARE(wx.recordId, ids[kWxpay]);
        QCOMPARE(wx.amount, Fixed2::parse(QStringLiteral("9.90")));
        // -1 is not a wildcard for the lookup; it finds no row and gives record id 0.
        QCOMPARE(payments.GetTempAlipayPay(MachineIP, -1, services::kNetPayCardSale).recordId, 0);
        payments.DeleteTempAlipayInfo(MachineIP, kWxpay, services::kNetPayCardSale);
        QCOMPARE(payments.GetTempAlipayPay(MachineIP, kWxpay, services::kNetPayCardSale).recordId, 0);
        QCOMPARE(payments.GetTempAlipayPay(MachineIP, kAlipay, services::kNetPayCardSale).recordId, ids[kAlipay]);
        // kAllNetPayPlatforms deletes the rows of every platform at once, here the Alipay one that
        // is left.
        payments.DeleteTempAlipayInfo(MachineIP, services::kAllNetPayPlatforms, services::kNetPayCardSale);
        QCOMPARE(payments.GetTempAlipayPay(MachineIP, kAlipay, services::kNetPayCardSale).recordId, 0);

        QString reply;
        QCOMPARE(payments.BuyCardPresent(reply), 0);
        // Stopping the loopback makes the next call fail with -1 and put GatewayUnreachable's code
        // into the reply text; cleanup's second reset is harmless.
        server.reset();
        QCOMPARE(payments.BuyCardPresent(reply), -1);
        QCOMPARE(reply, QStringLiteral("网络通信失败(ret=%1)").arg(int(GatewayUnreachable)));
    }

    // After payments, refunds and failures with distinctive keys, no key is
    // in clear anywhere: requests, messages, output, error log, database.
    void keysInClearNowhere()
    {
        // Covers a paid pre-order, a barcode payment with a bad signature and an app-brand
        // pre-order, so all three keys are used.
        auto pre = service(kAlipay, QStringLiteral("3"));
        QVERIFY(run<bool>([&](auto done) { pre->PrecreateOrder(done); }));
        QCOMPARE(run<int>([&](auto done) { pre->QueryAndConfirm(true, true, done); }), 0);
        auto bad = service(kWxpay, QStringLiteral("3"));
        server->script(bad->request().DealPayNO, Script::BadSignature);
        bad->setBuyerCode(QStringLiteral("134567890123456789"));
        run<BarcodeOutcome>([&](auto done) { bad->BarcodePay(done); });
        auto qb = service(kQbpay, QStringLiteral("3"));
        QVERIFY(run<bool>([&](auto done) { qb->PrecreateOrder(done); }));

        QStringList places;
        // Both the header and the body of each request are searched, since a key could travel in
        // either.
        for (const auto &r : server->requests())
            places << QString::fromUtf8(r.head + '\n' + r.body);
        places << messages << output;
        // Every file under the test database's folder, error logs included, is read as text.
        QDirIterator files(t->folder(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile f(files.next());
            if (f.open(QIODevice::ReadOnly))
                places << QString::fromUtf8(f.readAll());
        }
        for (const char *table : {"BL_TBL_AlipayInfo", "BL_TBL_tempAlipayInfo", "BL_TBL_AlipayInfoNO", "BL_TBL_OperatorStatus"}) {
            QSqlQuery rows = db::exec(t->db(), QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
            while (rows.next())
                for (int c = 0; c < rows.record().count(); ++c)
                    places << rows.value(c).toString();
        }
        // At least four requests guard against a run that passes only because nothing was sent.
        QVERIFY(server->requests().size() >= 4);
        for (const QString &key : {kWxKey, kAliKey, kQbKey})
            for (const QString &place : places)
                QVERIFY2(!place.contains(key), qPrintable(place.left(200)));
    }

private:
    // A sale of the given amount with staff 001 and subject "1"; every printed receipt's record id
    // is appended to printed and its flag ignored.
    std::unique_ptr<NetPayOrderService> service(int platform, const QString &amount)
    {
        TAlipay_DealSet r;
        r.DealPayMoney = Fixed2::parse(amount);
        r.StaffID = QStringLiteral("001");
        r.subject = QStringLiteral("1");
        auto svc = std::make_unique<NetPayOrderService>(*client, t->db());
        svc->SetupPayment(platform, r);
        svc->renewDealPayNO(4);
        svc->printReceipt = [this](int id, bool) { printed << id; };
        return svc;
    }

    template <class Result, class Call>
    Result run(Call call)
    {
        // Empty until the call's callback fires, which may happen only after the event loop has
        // run.
        std::optional<Result> got;
        call([&](Result r) { got = r; });
        // QTRY_VERIFY returns on failure, which compiles only in a void function, hence the
        // lambda; it also keeps the event loop running while it waits.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 15000); }();
        // After a time-out the test is already marked failed and a value-initialised Result is
        // returned, e.g. false or 0.
        return got.value_or(Result{});
    }

    QVariant value(const QString &column, int id)
    {
        // The column name is pasted into the SQL text while the id is bound as a parameter.
        return db::scalar(t->db(), QStringLiteral("SELECT %1 FROM BL_TBL_AlipayInfo WHERE AlipayInfoID = ?").arg(column), {id});
    }

    int writeOffs() const
    {
        int n = 0;
        // Counts only the requests sent to the write-off path.
        for (const auto &r : server->requests())
            n += r.path == QLatin1String("/qbpay/usepayinfo");
        return n;
    }

    // Optional so that init can build a new session scope and cleanup can end it for every test
    // function.
    std::optional<test::SessionScope> session;
    std::unique_ptr<test::TestDatabase> t;
    std::unique_ptr<test::LoopbackGateway> server;
    std::unique_ptr<HttpNetPayGateway> client;
    QStringList messages;
    QStringList output;
    QList<int> printed;
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstNetPayOrders)
#include "tst_netpay_orders.moc"

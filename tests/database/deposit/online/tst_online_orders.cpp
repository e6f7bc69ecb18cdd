/*
 * Tests the online deposit order flow: confirming, cancelling and marking orders failed, and the
 * reminder list that shows pending orders to each workstation. Before every test, init() builds a
 * fresh test database and an OnlineOrderFixture with one goods item, one cabinet and an end date
 * in the future. The confirm() helper first saves one pending line for a workstation IP. It then
 * registers a deposit tied to the online order through BL_HV_Consignation, so a confirmation is an
 * ordinary deposit linked to the order. Tests check which order states each call accepts, that
 * concurrent confirmations leave exactly one deposit, and how reminder acknowledgements are kept
 * per workstation IP.
 */
#include "database/engine/Sql.h"
#include "database/deposit/online/OnlineOrders.h"
#include "database/deposit/registration/Registration.h"
#include "support/OnlineOrderFixture.h"
#include "support/TestDatabase.h"
#include "support/Workstations.h"

#include <QtTest>

using namespace dc;

namespace {

// The IP the single-connection tests act as; reminders and their acknowledgements are looked up by
// this address.
const QString kIp = QStringLiteral("10.0.0.5");

} // namespace

// Confirming, cancelling and reminding of online deposit orders.
class TstOnlineOrders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function, so every test starts on an empty database; the fixture is
    // created after the database is opened because it is built on that connection.
    void init()
    {
        t.reset(new test::TestDatabase);
        DC_OPEN_DB(*t);
        f.reset(new test::OnlineOrderFixture(t->db()));
        goods = f->goods(QStringLiteral("1001"), QStringLiteral("干红"));
        cabinet = f->cabinet(QStringLiteral("A01"));
        // A month past the server's clock, so the lines confirm() saves are not already expired
        // when the deposit is registered.
        later = f->serverNow().addDays(30);
    }
    // The fixture is released before the database whose connection it uses.
    void cleanup()
    {
        f.reset();
        t.reset();
    }

    // A second confirmation of one order, and a confirmation of an order
    // that was cancelled or failed, are refused with nothing written; the
    // failure mark never touches an order that is no longer pending.
    void anOrderIsConfirmedOnlyWhilePending()
    {
        const int order = f->order(QStringLiteral("W1"));
        // The first confirmation succeeds and returns the new deposit's voucher in its outputs,
        // compared against the order row below.
        const db::ProcResult first = confirm(t->db(), kIp, order, QStringLiteral("901"));
        QVERIFY2(first.ok(), qPrintable(first.ErrorMessage));
        // confirm() saves a fresh pending line before this refused call, which is why one pending
        // line is still there afterwards.
        const db::ProcResult second = confirm(t->db(), kIp, order, QStringLiteral("902"));
        QCOMPARE(second.ErrorCode, 1);
        QCOMPARE(second.ErrorMessage, db::kOrderNotPending);
        // MarkOnlineOrderFailed returns false for an order that is already confirmed and leaves
        // its state as it was.
        QVERIFY(!db::MarkOnlineOrderFailed(t->db(), order));
        QCOMPARE(f->orderState(order), int(db::OrderConfirmed));
        QCOMPARE(f->depositsOf(order), 1);
        // The order row keeps the first attempt's sure id and voucher; the refused second attempt
        // overwrote neither.
        QSqlQuery o = db::exec(t->db(), QStringLiteral("SELECT SureID, ConsignationVoucher FROM BL_TBL_WXConsignation"));
        QVERIFY(o.next());
        QCOMPARE(o.value(0).toString(), QStringLiteral("901"));
        QCOMPARE(o.value(1).toString(), first.outputs.value(QStringLiteral("ConsignationVoucher")).toString());
        // The refused save leaves its pending lines for the operator's next try.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_TempRegisterConsignation")), 1);

        // Orders created directly in the failed and cancelled states; each bill number carries the
        // state value, so the two bill numbers differ.
        for (const int state : {int(db::OrderFailed), int(db::OrderCancelled)}) {
            const int other = f->order(QStringLiteral("W%1").arg(state), state);
            const db::ProcResult r = confirm(t->db(), kIp, other, QStringLiteral("901"));
            QCOMPARE(r.ErrorMessage, db::kOrderNotPending);
            QVERIFY(!db::MarkOnlineOrderFailed(t->db(), other));
            QCOMPARE(f->orderState(other), state);
            QCOMPARE(f->depositsOf(other), 0);
        }
        // Only a pending order can be marked failed; across the whole test the single deposit
        // header is the one from the first confirmation.
        const int pending = f->order(QStringLiteral("W9"));
        QVERIFY(db::MarkOnlineOrderFailed(t->db(), pending));
        QCOMPARE(f->orderState(pending), int(db::OrderFailed));
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation")), 1);
    }

    // Eight workstations confirm the same order at once: one deposit, and the
    // order keeps the first one's voucher.
    void eightWorkstationsConfirmOneOrder()
    {
        const int order = f->order(QStringLiteral("W1"));
        // Guards winners, which the workstation threads append to concurrently.
        QMutex lock;
        QStringList winners;
        // Runs the lambda for eight workstations whose IPs share this prefix, each using its own
        // connection w.db; messages passed to w.fail are collected into failures.
        const QStringList failures = test::runWorkstations(*t, 8, QStringLiteral("10.0.2."), [&](const test::Workstation &w) {
            // Each workstation uses 900 plus its index as the sure id, so the winning workstation
            // can be identified; index 3 sends 903.
            const db::ProcResult r = confirm(w.db, w.ip, order, QString::number(900 + w.index));
            if (r.ok()) {
                QMutexLocker hold(&lock);
                winners << r.outputs.value(QStringLiteral("ConsignationVoucher")).toString() + QLatin1Char('/')
                               + QString::number(900 + w.index);
            } else if (r.ErrorMessage != db::kOrderNotPending) {
                w.fail(r.ErrorMessage);
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QCOMPARE(winners.size(), 1);
        QCOMPARE(f->depositsOf(order), 1);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation")), 1);
        QSqlQuery o = db::exec(t->db(), QStringLiteral("SELECT nStatus, ConsignationVoucher, SureID FROM BL_TBL_WXConsignation"));
        QVERIFY(o.next());
        QCOMPARE(o.value(0).toInt(), int(db::OrderConfirmed));
        // The stored voucher and sure id together must equal the single winner's pair, so the
        // order row holds one workstation's values rather than a mix of two.
        QCOMPARE(o.value(1).toString() + QLatin1Char('/') + o.value(2).toString(), winners.first());
    }

    // After a pending order is cancelled, a second cancellation and a cancellation of a confirmed
    // order both return ErrorCode 1 with the same message and change nothing.
    void cancellingChangesOnlyAPendingOrder()
    {
        const int order = f->order(QStringLiteral("W1"));
        QVERIFY(db::CancelOnlineOrder(t->db(), order).ok());
        QCOMPARE(f->orderState(order), int(db::OrderCancelled));
        const int confirmed = f->order(QStringLiteral("W2"));
        QVERIFY(confirm(t->db(), kIp, confirmed, QStringLiteral("901")).ok());
        for (const int id : {order, confirmed}) {
            const db::ProcResult r = db::CancelOnlineOrder(t->db(), id);
            QCOMPARE(r.ErrorCode, 1);
            QCOMPARE(r.ErrorMessage, QStringLiteral("请选择未处理的订单!"));
        }
        QCOMPARE(f->orderState(confirmed), int(db::OrderConfirmed));
    }

    // Which orders the reminder shows this workstation, with the
    // acknowledgements the fixture sets (minutes ago, -1: none).
    void reminders_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("cycle");
        QTest::addColumn<int>("ackedMinutesAgo");
        QTest::addColumn<QString>("ackedBy");
        QTest::addColumn<bool>("shown");
        const QString self = kIp;
        const QString other = QStringLiteral("10.0.0.6");
        QTest::newRow("new order") << 1 << 0 << -1 << self << true;
        // With no repeats configured, an acknowledgement hides the order even 600 minutes later.
        QTest::newRow("acknowledged, no repeats") << 1 << 0 << 600 << self << false;
        // The repeat interval is set to 12 minutes in reminders(): an acknowledgement from 11
        // minutes ago still hides the order, one from 13 minutes ago lets it show again.
        QTest::newRow("acknowledged, repeat not due") << 1 << 1 << 11 << self << false;
        QTest::newRow("acknowledged, repeat due") << 1 << 1 << 13 << self << true;
        // An acknowledgement from another workstation does not hide the order here, even one made
        // a minute ago.
        QTest::newRow("acknowledged by another workstation") << 1 << 0 << 1 << other << true;
        QTest::newRow("confirmed") << 2 << 1 << -1 << self << false;
        QTest::newRow("failed") << 3 << 1 << -1 << self << false;
        QTest::newRow("cancelled") << 4 << 1 << 600 << self << false;
    }
    void reminders()
    {
        QFETCH(int, state);
        QFETCH(int, cycle);
        QFETCH(int, ackedMinutesAgo);
        QFETCH(QString, ackedBy);
        QFETCH(bool, shown);
        // The number of repeats is set from the cycle column, and the next line sets the interval
        // between repeats in minutes.
        f->setParameter(QStringLiteral("OnlineBillCycleNote"), QString::number(cycle));
        f->setParameter(QStringLiteral("OnlineBillCycleNoteTime"), QStringLiteral("12"));
        // A room whose display name appears in the OrderInfo text checked at the end.
        f->room(QStringLiteral("R1"), QStringLiteral("V08"));
        test::OnlineOrderFixture::Order o;
        o.billNo = QStringLiteral("W1");
        o.status = state;
        o.clientName = QStringLiteral("周先生");
        o.mobile = QStringLiteral("13900000001");
        o.roomId = QStringLiteral("R1");
        o.source = QStringLiteral("小程序");
        const int order = f->order(o);
        // If this order ever showed up in the list, the row count would exceed the expected 0 or
        // 1.
        f->order(QStringLiteral("T1"), 1, 1); // not a deposit order
        // The acknowledgement is stamped ackedMinutesAgo minutes before server time; -1 means no
        // acknowledgement row is written.
        if (ackedMinutesAgo >= 0)
            db::exec(t->db(), QStringLiteral("INSERT INTO BL_TBL_WXConsignationReminder (onlinebillid, MachineIP, AckTime) "
                                             "VALUES (?, ?, ?)"),
                     {order, ackedBy, db::dateTimeParam(f->serverNow().addSecs(-60 * ackedMinutesAgo))});
        // Mode 0 asks for the list of orders to show to the given IP; mode 1, used in
        // acknowledgingIsPerWorkstation, acknowledges the listed ids.
        const db::ProcResult r = db::BL_HV_ConsignationReminderMsg(t->db(), {0, kIp, {}});
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        QCOMPARE(r.rows.size(), shown ? 1 : 0);
        if (!shown)
            return;
        const QSqlRecord &row = r.rows.first();
        QCOMPARE(row.value(QStringLiteral("onlinebillid")).toInt(), order);
        // A shown row always reports status 1, the only state among the data rows that is ever
        // listed.
        QCOMPARE(row.value(QStringLiteral("nSTATUS")).toInt(), 1);
        QCOMPARE(row.value(QStringLiteral("operatorType")).toInt(), 0);
        QCOMPARE(row.value(QStringLiteral("guesttel")).toString(), QStringLiteral("13900000001"));
        QCOMPARE(row.value(QStringLiteral("sourceName")).toString(), QStringLiteral("小程序"));
        // Only the start of OrderInfo is compared (bill number, client name and room name),
        // because the time that follows depends on the clock.
        QVERIFY(row.value(QStringLiteral("OrderInfo")).toString().startsWith(QStringLiteral("单号:W1 寄存人:周先生 包厢:V08 时间:")));
    }

    // Closing acknowledges the shown orders that are still pending, for
    // this workstation only.
    void acknowledgingIsPerWorkstation()
    {
        const int shown = f->order(QStringLiteral("W1"));
        const int confirmedMeanwhile = f->order(QStringLiteral("W2"), 2);
        const int arrivedAfter = f->order(QStringLiteral("W3"));
        // Only one acknowledgement row is written: the confirmed order in the list is skipped, and
        // arrivedAfter was not in the list, so it stays shown.
        QVERIFY(db::BL_HV_ConsignationReminderMsg(t->db(), {1, kIp, {shown, confirmedMeanwhile}}).ok());
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_WXConsignationReminder")), 1);
        // Collects the order ids the reminder list would show to the given IP.
        const auto ids = [&](const QString &ip) {
            QList<int> out;
            for (const QSqlRecord &row : db::BL_HV_ConsignationReminderMsg(t->db(), {0, ip, {}}).rows)
                out << row.value(QStringLiteral("onlinebillid")).toInt();
            return out;
        };
        QCOMPARE(ids(kIp), QList<int>{arrivedAfter});
        // The other workstation still sees both pending orders, because the acknowledgement was
        // recorded for kIp only.
        QCOMPARE(ids(QStringLiteral("10.0.0.6")), (QList<int>{shown, arrivedAfter}));
        // Acknowledging again moves the time on rather than failing.
        QVERIFY(db::BL_HV_ConsignationReminderMsg(t->db(), {1, kIp, {shown, arrivedAfter}}).ok());
        // Two rows: the one for shown is updated in place and a new one is added for arrivedAfter.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_WXConsignationReminder")), 2);
    }

private:
    // Saves one pending line (a quantity of 1 of the fixture's goods in its cabinet, ending at
    // later) for the IP. If that fails, its result is returned unchanged; otherwise the deposit is
    // registered against the online order with the given sure id.
    db::ProcResult confirm(const QSqlDatabase &d, const QString &ip, int order, const QString &sureId)
    {
        const db::ProcResult lines
            = db::SavePendingLines(d, ip, {{cabinet, goods, Fixed2::fromWhole(1), later, {}, {}}});
        if (!lines.ok())
            return lines;
        db::ConsignationInput in;
        in.ip = ip;
        in.clientName = QStringLiteral("周先生");
        in.isqb = 1;
        in.onlineBillId = order;
        in.sureId = sureId;
        return db::BL_HV_Consignation(d, in);
    }

    std::unique_ptr<test::TestDatabase> t;
    std::unique_ptr<test::OnlineOrderFixture> f;
    int goods = 0;
    int cabinet = 0;
    QDateTime later; // read once: workstations' threads keep off the test's connection
};

// Runs the test class without a GUI application.
QTEST_GUILESS_MAIN(TstOnlineOrders)
#include "tst_online_orders.moc"

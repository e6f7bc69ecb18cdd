/*
 * Tests taking goods out of deposit and extending deposit lines. Each test builds a fresh
 * database, a cabinet, deposits and lines through TakeOutFixture. A take-out works in two steps:
 * pending rows are inserted per workstation IP, then BL_HV_POPConsignation_Draw consumes them.
 * f.takeOut wraps both steps, and some tests call the procedures directly to reach refusals.
 * Balances, line states, cabinet states, event keys and moments are read back with SQL and
 * compared. extensionRefusal is checked as a pure function against a fixed day, and
 * ExtendConsignationDetail against the pinned server clock.
 */
#include "support/TakeOutFixture.h"

#include "database/engine/ServerClock.h"
#include "database/deposit/Consignation.h"
#include "database/deposit/takeout/Extension.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;
using test::qty;

namespace {
// The workstation identity that pending rows are keyed by, so each test's take-outs consume only
// rows inserted under it.
const QString kIp = QStringLiteral("10.0.0.5");
}

class TstTakeOut : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void partialWholeAndOverBalance()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        const int cabinet = f.cabinet(QStringLiteral("B01"));
        const int dep = f.deposit(QStringLiteral("2612120001"));
        const int line = f.line(dep, cabinet, qty("5"));
        // Both lines sit in the same deposit and cabinet, so the cabinet can be freed only once
        // both are empty.
        const int half = f.line(dep, cabinet, qty("1.5"));

        // Partial: the balance shrinks, the state stays, the cabinet stays in use.
        db::ProcResult r = f.takeOut(t.db(), kIp, {{line, qty("2")}, {half, qty("0.5")}});
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        QCOMPARE(f.balance(line), qty("3"));
        QCOMPARE(f.balance(half), qty("1"));
        QCOMPARE(f.sign(line), int(db::GoodsInDeposit));
        QCOMPARE(f.cabinetState(cabinet), int(db::CabinetInUse));
        // A successful take-out leaves no pending rows behind.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_TempPOPConsignation")), 0);

        // Over the balance: refused as a whole, nothing moves, the pending rows stay.
        r = f.takeOut(t.db(), kIp, {{half, qty("1")}, {line, qty("3.01")}});
        // 3.01 exceeds the remaining 3 by 0.01. Although the 1 from half would fit, the whole
        // request is refused.
        QCOMPARE(r.ErrorCode, 1);
        QVERIFY2(r.ErrorMessage.contains(QStringLiteral("剩余数量为3")), qPrintable(r.ErrorMessage));
        QCOMPARE(f.balance(half), qty("1"));
        // Only the two rows of the first, successful take-out exist.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Draw_Detail")), 2);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_TempPOPConsignation WHERE IP = ?"), {kIp}), 2);

        // Two rows of one line count together against its balance.
        r = f.takeOut(t.db(), kIp, {{line, qty("2")}, {line, qty("2")}});
        QCOMPARE(r.ErrorCode, 1);

        // Whole: both lines reach 0 and are taken out, the cabinet is free.
        r = f.takeOut(t.db(), kIp, {{line, qty("3")}, {half, qty("1")}});
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        QCOMPARE(f.balance(line), Fixed2());
        QCOMPARE(f.sign(line), int(db::GoodsTakenOut));
        QCOMPARE(f.sign(half), int(db::GoodsTakenOut));
        QCOMPARE(f.cabinetState(cabinet), int(db::CabinetFree));
        // The view lists nothing once no line is left to take out.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_V_CanPOPCabinetBill")), 0);

        // A line taken out can give nothing more.
        r = f.takeOut(t.db(), kIp, {{line, qty("1")}});
        QCOMPARE(r.ErrorMessage, QStringLiteral("物品[干红]已支取"));
        // Movements equal what left the line, kept as negative sums.
        QCOMPARE(Fixed2::fromVariant(db::scalar(t.db(), QStringLiteral("SELECT SUM(OperationNumber) FROM BL_TBL_Draw_Detail "
                                                                         "WHERE ConsignationDetailID = ?"), {half})),
                 qty("1.5"));
        QCOMPARE(Fixed2::fromVariant(db::scalar(t.db(), QStringLiteral("SELECT DrawNumber FROM BL_TBL_Consignation_Detail "
                                                                         "WHERE ConsignationDetailID = ?"), {half})),
                 qty("-1.5"));
    }

    // The goodsSign values are 1 for a plain take-out, 4 for a transfer that needs a target
    // storage, and 3, which the draw procedure refuses. A blank dealer counts as empty. The
    // "nothing pending" row is the only one inserted without a pending row.
    void refusedInputs_data()
    {
        QTest::addColumn<int>("goodsSign");
        QTest::addColumn<int>("storage");
        QTest::addColumn<QString>("dealer");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing pending") << 1 << 0 << "S1" << false << QStringLiteral("没有要支取的物品！");
        QTest::newRow("no handling staff") << 1 << 0 << " " << true << QStringLiteral("经办人不可以为空");
        QTest::newRow("transfer without storage") << 4 << 0 << "S1" << true << QStringLiteral("入库仓库不能为空，请选择！");
        QTest::newRow("unknown state") << 3 << 0 << "S1" << true << QStringLiteral("支取类型无效！");
    }

    void refusedInputs()
    {
        QFETCH(int, goodsSign);
        QFETCH(int, storage);
        QFETCH(QString, dealer);
        QFETCH(bool, pending);
        QFETCH(QString, message);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        const int line = f.line(f.deposit(QStringLiteral("V1")), f.cabinet(QStringLiteral("B01")), qty("2"));
        if (pending)
            QVERIFY(db::BL_HV_TempPOPConsignation_Ins(t.db(), line, qty("1"), kIp).ok());
        db::POPConsignationDraw in;
        in.OperatorIP = kIp;
        in.POPDealWithPersonID = dealer;
        in.GoodsSign = goodsSign;
        in.ToStorageID = storage;
        // The draw procedure is called directly so each input reaches its own check. Every row
        // must leave the balance at 2.
        const db::ProcResult r = db::BL_HV_POPConsignation_Draw(t.db(), in);
        QCOMPARE(r.ErrorMessage, message);
        QCOMPARE(f.balance(line), qty("2"));
    }

    void pendingRowChecks()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        const int line = f.line(f.deposit(QStringLiteral("V1")), f.cabinet(QStringLiteral("B01")), qty("2"));
        // Refused inserts: a zero quantity, an id 100 past the line, and a blank IP.
        QVERIFY(!db::BL_HV_TempPOPConsignation_Ins(t.db(), line, qty("0"), kIp).ok());
        QVERIFY(!db::BL_HV_TempPOPConsignation_Ins(t.db(), line + 100, qty("1"), kIp).ok());
        QVERIFY(!db::BL_HV_TempPOPConsignation_Ins(t.db(), line, qty("1"), QStringLiteral(" ")).ok());
        const db::ProcResult r = db::BL_HV_TempPOPConsignation_Ins(t.db(), line, qty("1.25"), kIp);
        QVERIFY(r.ok());
        // The output name is read exactly as the procedure spells it.
        QVERIFY(r.outputs.value(QStringLiteral("TempPopConsignatioID")).toInt() > 0);
        // Another workstation's rows are its own.
        QVERIFY(db::BL_HV_TempPOPConsignation_Ins(t.db(), line, qty("1"), QStringLiteral("10.0.0.6")).ok());
        QVERIFY(f.takeOut(t.db(), kIp, {{line, qty("0.5")}}).ok());
        // The take-out under kIp consumed only its own row, so the other workstation's row
        // remains.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_TempPOPConsignation WHERE IP = '10.0.0.6'")), 1);
    }

    void transferToStock()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        const int cabinet = f.cabinet(QStringLiteral("B01"));
        const int other = f.cabinet(QStringLiteral("B02"));
        const int dep = f.deposit(QStringLiteral("V1"));
        const int expired = f.line(dep, cabinet, qty("2"), -5, db::GoodsExpired);
        const int kept = f.line(dep, other, qty("1"));

        db::ProcResult r = f.takeOut(t.db(), kIp, {{expired, qty("1")}}, db::GoodsToStock, f.storage);
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        QCOMPARE(f.sign(expired), int(db::GoodsExpired)); // partly transferred: still expired
        r = f.takeOut(t.db(), kIp, {{expired, qty("1")}}, db::GoodsToStock, f.storage);
        QVERIFY(r.ok());
        // The second transfer empties the line, so it switches from expired to transferred.
        QCOMPARE(f.sign(expired), int(db::GoodsToStock));
        // The first cabinet held only the expired line and is freed, while the other still holds
        // kept.
        QCOMPARE(f.cabinetState(cabinet), int(db::CabinetFree));
        QCOMPARE(f.cabinetState(other), int(db::CabinetInUse));
        QCOMPARE(f.sign(kept), int(db::GoodsInDeposit));
        // StoreNumber keeps the two transferred units as a negative sum, 1 + 1.
        QCOMPARE(Fixed2::fromVariant(db::scalar(t.db(), QStringLiteral("SELECT StoreNumber FROM BL_TBL_Consignation_Detail "
                                                                         "WHERE ConsignationDetailID = ?"), {expired})),
                 qty("-2"));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Draw_Detail WHERE GoodsSign = 4 AND ToStorageUnitID = ?"),
                         {f.storage}),
                 2);
        // A storage unit out of use takes nothing.
        db::exec(t.db(), QStringLiteral("UPDATE BL_TBL_StorageUnit SET Status = 1"));
        QCOMPARE(f.takeOut(t.db(), kIp, {{kept, qty("1")}}, db::GoodsToStock, f.storage).ErrorCode, 1);
    }

    void eventsShareTheirMomentAndKey()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        const int cabinet = f.cabinet(QStringLiteral("B01"));
        const int a = f.deposit(QStringLiteral("V1"));
        const int b = f.deposit(QStringLiteral("V2"));
        const int a1 = f.line(a, cabinet, qty("9"));
        const int a2 = f.line(a, cabinet, qty("9"));
        const int b1 = f.line(b, cabinet, qty("9"));

        // Three events at once, in one second as far as the clock goes: the
        // second event of V1 and the one of V2 keep their own key and moment.
        QList<db::ProcResult> events;
        // The first event spans two deposits, three lines in all. The later events reuse a1 and
        // b1, so each must receive a fresh key and a strictly later moment even within the same
        // clock second.
        events << f.takeOut(t.db(), kIp, {{a1, qty("1")}, {a2, qty("1")}, {b1, qty("1")}});
        events << f.takeOut(t.db(), kIp, {{a1, qty("1")}});
        events << f.takeOut(t.db(), kIp, {{b1, qty("1")}});
        QSet<int> keys;
        QList<QDateTime> moments;
        for (const db::ProcResult &r : events) {
            QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
            keys << r.outputs.value(QStringLiteral("POPEventID")).toInt();
            moments << r.outputs.value(QStringLiteral("POPHappenDate")).toDateTime();
            // Moments are whole seconds, which is why a later event cannot differ from the first
            // by milliseconds alone.
            QCOMPARE(moments.last().time().msec(), 0);
        }
        QCOMPARE(keys.size(), 3);
        QVERIFY(moments[1] > moments[0]);
        QVERIFY(moments[2] > moments[0]);

        // The rows of the first event: one moment, one key, the first row's id.
        const int first = events[0].outputs.value(QStringLiteral("POPEventID")).toInt();
        // All three rows of the first event, across both deposits, carry its key and moment.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Draw_Detail WHERE POPEventID = ? AND POPHappenDate = ?"),
                         {first, db::dateTimeParam(moments[0])}),
                 3);
        // The event key equals the smallest DrawDetailID among its rows. count is reused here to
        // read a single value.
        QCOMPARE(f.count(QStringLiteral("SELECT MIN(DrawDetailID) FROM BL_TBL_Draw_Detail WHERE POPEventID = ?"), {first}),
                 first);
        // A deposit and a moment name exactly one event.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM (SELECT ConsignationID, POPHappenDate FROM BL_TBL_Draw_Detail "
                                        "GROUP BY ConsignationID, POPHappenDate HAVING COUNT(DISTINCT POPEventID) > 1) x")),
                 0);
    }

    // The row names read sign 0 as in deposit, 1 taken out, 2 expired, 3 removed and 4
    // transferred. The state is judged before the balance, so "removed" is refused even with 2
    // left. An expired line can be extended to today only while something remains.
    void extensionRules_data()
    {
        QTest::addColumn<int>("sign");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("refusal");
        QTest::newRow("in deposit, later date") << 0 << "2" << 10 << int(db::ExtensionRefusal::None);
        QTest::newRow("expired, today") << 2 << "0.5" << 0 << int(db::ExtensionRefusal::None);
        QTest::newRow("yesterday") << 0 << "2" << -1 << int(db::ExtensionRefusal::DateBeforeToday);
        QTest::newRow("taken out") << 1 << "0" << 10 << int(db::ExtensionRefusal::NotInKeeping);
        QTest::newRow("removed") << 3 << "2" << 10 << int(db::ExtensionRefusal::NotInKeeping);
        QTest::newRow("transferred") << 4 << "0" << 10 << int(db::ExtensionRefusal::NotInKeeping);
        QTest::newRow("expired, nothing left") << 2 << "0" << 10 << int(db::ExtensionRefusal::NothingLeft);
    }

    void extensionRules()
    {
        QFETCH(int, sign);
        QFETCH(QString, balance);
        QFETCH(int, days);
        QFETCH(int, refusal);
        const QDate today(2026, 12, 12);
        // The end date is built as today plus days, so −1 is the day before and 0 is today itself.
        QCOMPARE(int(db::extensionRefusal(true, sign, Fixed2::parse(balance), today.addDays(days), today)), refusal);
    }

    void extendALine()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        const int cabinet = f.cabinet(QStringLiteral("B01"));
        const int dep = f.deposit(QStringLiteral("V1"));
        const int expired = f.line(dep, cabinet, qty("2"), -3, db::GoodsExpired);
        const int gone = f.line(dep, cabinet, qty("1"));
        QVERIFY(f.takeOut(t.db(), kIp, {{gone, qty("1")}}).ok());
        const db::ServerClockPin clock(f.serverNow());  // the day cannot change under the test
        // Today is taken from the server clock rather than the local one, matching what the
        // procedure compares against.
        const QDate today = f.serverNow().date();

        // Yesterday by the server's clock is refused, today is taken.
        db::ProcResult r = db::ExtendConsignationDetail(t.db(), expired, today.addDays(-1), QStringLiteral("x"));
        // Extending to the day before is refused with the date message, and the line is left
        // untouched.
        QCOMPARE(r.ErrorMessage, QStringLiteral("过期期限不可以小于当前时间"));
        r = db::ExtendConsignationDetail(t.db(), expired, today.addDays(20), QStringLiteral("延期到下月"));
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        // Extending an expired line returns it to in deposit and sets DataDealState to 1, which
        // count reads as a single value.
        QCOMPARE(f.sign(expired), int(db::GoodsInDeposit));
        QCOMPARE(f.count(QStringLiteral("SELECT DataDealState FROM BL_TBL_Consignation_Detail WHERE ConsignationDetailID = ?"),
                         {expired}),
                 1);
        // EndDate is stored at midnight of the chosen day.
        QCOMPARE(db::toDateTime(db::scalar(t.db(), QStringLiteral("SELECT EndDate FROM BL_TBL_Consignation_Detail "
                                                                  "WHERE ConsignationDetailID = ?"), {expired})),
                 QDateTime(today.addDays(20), QTime(0, 0)));
        // The remark is written as typed, an empty one empties it.
        QVERIFY(db::ExtendConsignationDetail(t.db(), expired, today, QString()).ok());
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT COALESCE(DetailRemark, '') FROM BL_TBL_Consignation_Detail "
                                                   "WHERE ConsignationDetailID = ?"), {expired}).toString(),
                 QString());
        // A line taken out stays taken out.
        r = db::ExtendConsignationDetail(t.db(), gone, today.addDays(5), {});
        // A taken-out line is refused and its state stays unchanged.
        QCOMPARE(r.ErrorMessage, QStringLiteral("物品[干红]已不在寄存中，不可以延期！"));
        QCOMPARE(f.sign(gone), int(db::GoodsTakenOut));
        // An id that names no line gets a different message from one that names a line no longer
        // in keeping.
        QCOMPARE(db::ExtendConsignationDetail(t.db(), gone + 50, today, {}).ErrorMessage,
                 QStringLiteral("没有可延期的寄存单！"));
    }
};

QTEST_GUILESS_MAIN(TstTakeOut)
#include "tst_takeout.moc"

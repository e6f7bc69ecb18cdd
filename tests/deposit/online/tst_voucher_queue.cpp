/*
 * Checks which online deposit and take-out vouchers OnlineVoucherQueue prints for a workstation,
 * and that each is printed once. Each test seeds BL_TBL_Consignation and BL_TBL_Draw_Detail rows
 * through deposit() and takeOut(), builds a queue for one workstation address and its print flags,
 * then runs the register pass followed by the pop pass at a given moment. FakePrinting, installed
 * in init(), records each voucher it is handed. While its printer is installed it also raises
 * PrintCount, so the queue sees those rows as done on a later pass. Results are checked against a
 * rule table, against the claim columns left in the rows, and across four workstations running at
 * once.
 */
#include "core/printing/PrintRoutines.h"
#include "core/services/PrintingService.h"
#include "database/engine/Sql.h"
#include "deposit/online/OnlineVoucherQueue.h"
#include "support/OnlineOrderFixture.h"
#include "support/TestDatabase.h"
#include "support/Workstations.h"

#include <QtTest>

using namespace dc;
using namespace dc::deposit;

namespace {

// Address of the workstation under test. Room RT is bound to it.
const QString kThis = QStringLiteral("10.0.0.5");
// Address of another workstation. Room RO is bound to it, and it owns the foreign claim in
// unprintedVoucherIsTakenAgain.
const QString kOther = QStringLiteral("10.0.0.6");

// A printer that counts what it printed the way the printing form does: by
// raising the rows' PrintCount, unless there is no printer.
void countPrint(const QSqlDatabase &d, const QString &voucher, const QString &moment)
{
    // An empty moment means a register voucher, which is counted on its consignation row; COALESCE
    // turns a NULL PrintCount into 1. Otherwise the take-out rows with GoodsSign 1 and exactly
    // that POPHappenDate under the voucher's consignation are counted, so the moment must use the
    // yyyy-MM-dd HH:mm:ss format.
    if (moment.isEmpty())
        db::exec(d, QStringLiteral("UPDATE BL_TBL_Consignation SET PrintCount = COALESCE(PrintCount, 0) + 1 "
                                   "WHERE ConsignationVoucher = ?"),
                 {voucher});
    else
        db::exec(d, QStringLiteral("UPDATE BL_TBL_Draw_Detail SET PrintCount = PrintCount + 1 WHERE GoodsSign = 1 "
                                   "AND POPHappenDate = ? AND ConsignationID = (SELECT ConsignationID FROM "
                                   "BL_TBL_Consignation WHERE ConsignationVoucher = ?)"),
                 {db::dateTimeParam(QDateTime::fromString(moment, QStringLiteral("yyyy-MM-dd HH:mm:ss"))), voucher});
}

// Printing service that records each voucher it is asked to print and counts the print in the
// database as the printing form would.
class FakePrinting : public services::PrintingService {
public:
    // Connection that countPrint writes through; init() sets it for each test.
    QSqlDatabase d;
    // When false, each print returns failure and leaves PrintCount untouched, so the voucher still
    // looks unprinted.
    bool printerInstalled = true;
    // Every voucher handed over, with " again" appended for re-prints, so an unexpected re-print
    // shows up as a mismatch in decisionTable.
    QStringList printed;

    bool printRegisterVoucher(const QString &voucher, bool rePrint) override
    {
        printed << voucher + (rePrint ? QStringLiteral(" again") : QString());
        if (printerInstalled)
            countPrint(d, voucher, {});
        return printerInstalled;
    }
    // The whole voucherList is passed to countPrint as a single voucher, which matches the one
    // voucher per call these tests produce.
    bool printPopVoucher(const QString &voucherList, const QString &moment, int rePrint) override
    {
        printed << voucherList + (rePrint ? QStringLiteral(" again") : QString());
        if (printerInstalled)
            countPrint(d, voucherList, moment);
        return printerInstalled;
    }
    // Query lists are not used by the queue tests.
    void printQueryList(const services::QueryListSource &, const QString &, const QString &) override {}
};

// Print routines handed to the queue: register vouchers are never marked as re-prints and pop
// vouchers use rePrint 0. The tests expect these calls to reach the service installed in init().
const VoucherPrinter kPrintingRoutines{[](const QString &v) { return PrintRegisterVoucher(v, false); },
                                       [](const QString &v, const QString &m) { return PrintPopVoucher(v, m, 0); }};

} // namespace

// Which online vouchers a workstation prints, and that each is printed once.
class TstVoucherQueue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every test starts from a fresh database and fixture. Of the four rooms, RT belongs to this
    // workstation and RO to the other. RN has no printer address and RB has an empty one;
    // decisionTable treats RN and RB alike as unassigned.
    void init()
    {
        t.reset(new test::TestDatabase);
        DC_OPEN_DB(*t);
        f.reset(new test::OnlineOrderFixture(t->db()));
        goods = f->singleGoods();
        cabinet = f->cabinet(QStringLiteral("A01"));
        f->room(QStringLiteral("RT"), QStringLiteral("本机包厢"), kThis);
        f->room(QStringLiteral("RO"), QStringLiteral("他机包厢"), kOther);
        f->room(QStringLiteral("RN"), QStringLiteral("无打印包厢"));
        f->room(QStringLiteral("RB"), QStringLiteral("空打印包厢"), QStringLiteral(""));
        // Midday: the claims below run minutes past `now`, still on its business day.
        now = QDateTime(f->serverNow().date(), QTime(12, 0));
        // The printing object outlives single tests, so its connection, log and printer switch are
        // reset here.
        printing.d = t->db();
        printing.printed.clear();
        printing.printerInstalled = true;
        services::installPrintingService(&printing);
    }
    // The service is uninstalled first, and the fixture is released before the database it was
    // built on.
    void cleanup()
    {
        services::installPrintingService(nullptr);
        f.reset();
        t.reset();
    }

    // Every kind of deposit and take-out against the workstation's flags:
    // the queue prints exactly the vouchers the rules name.
    void decisionTable_data()
    {
        QTest::addColumn<int>("printWx");
        QTest::addColumn<int>("autoConfirm");
        QTest::addColumn<int>("printGet");
        // All eight combinations of the three workstation flags.
        for (int wx : {0, 1})
            for (int autoConfirm : {0, 1})
                for (int get : {0, 1})
                    QTest::addRow("PrintWx %d, AutoConfirm %d, PrintGet %d", wx, autoConfirm, get) << wx << autoConfirm << get;
    }
    // Each room gets isqb 0/1, today or yesterday, three deposits (PrintCount 0, NULL, 1) and four
    // take-outs (PrintCount 0/1 with GoodsSign 1/4). That is 2 × 2 × 7 = 28 vouchers per room and
    // 112 in all, numbered D1, P2 and so on by one shared counter.
    void decisionTable()
    {
        QFETCH(int, printWx);
        QFETCH(int, autoConfirm);
        QFETCH(int, printGet);
        const QStringList rooms{QStringLiteral("RT"), QStringLiteral("RO"), QStringLiteral("RN"), QStringLiteral("RB")};
        QStringList expected;
        int n = 0;
        for (const QString &room : rooms)
            for (int isqb : {0, 1})
                for (bool today : {false, true}) {
                    // The middle value is a null int, stored as NULL. Its toInt() is 0, so the
                    // expectation counts a NULL PrintCount as unprinted.
                    for (const QVariant &printCount : {QVariant(0), QVariant(QMetaType::fromType<int>()), QVariant(1)}) {
                        const QString v = QStringLiteral("D%1").arg(++n);
                        deposit(v, room, isqb, today ? now : now.addDays(-1), printCount);
                        // A deposit is expected only if it is isqb 1, dated today and unprinted.
                        // Its room must also be this workstation's, or unassigned with both
                        // PrintWx and AutoConfirm set. RO's vouchers are never expected.
                        const bool unassigned = room == QLatin1String("RN") || room == QLatin1String("RB");
                        if (isqb == 1 && today && printCount.toInt() == 0
                            && (room == QLatin1String("RT") || (unassigned && printWx == 1 && autoConfirm == 1)))
                            expected << v;
                    }
                    // A take-out is expected only for GoodsSign 1, and an unassigned room needs
                    // PrintGet alone. Its parent consignation row, written by takeOut with isqb 0
                    // and PrintCount 1, never qualifies for the register pass.
                    for (int printCount : {0, 1})
                        for (int goodsSign : {1, 4}) {
                            const QString v = QStringLiteral("P%1").arg(++n);
                            takeOut(v, room, isqb, today ? now : now.addDays(-1), printCount, goodsSign);
                            const bool unassigned = room == QLatin1String("RN") || room == QLatin1String("RB");
                            if (isqb == 1 && today && printCount == 0 && goodsSign == 1
                                && (room == QLatin1String("RT") || (unassigned && printGet == 1)))
                                expected << v;
                        }
                }
        // The settings are, in order: address, PrintWx, PrintGet and AutoConfirm; the last two
        // values are 0 in every test here.
        const OnlineVoucherQueue queue(t->db(), {kThis, printWx, printGet, autoConfirm, 0, 0});
        queue.PrintOnlineRegisterVouchers(now, kPrintingRoutines);
        queue.PrintOnlinePopVouchers(now, kPrintingRoutines);
        // Both lists are sorted because the order of printing is not part of the rule.
        QStringList printed = printing.printed;
        printed.sort();
        expected.sort();
        QCOMPARE(printed, expected);
        // Printed vouchers have left the queue.
        printing.printed.clear();
        queue.PrintOnlineRegisterVouchers(now, kPrintingRoutines);
        queue.PrintOnlinePopVouchers(now, kPrintingRoutines);
        QCOMPARE(printing.printed, QStringList{});
    }

    // Without a printer nothing counts as printed: the claim is given back
    // and the next tick takes the voucher again.
    void unprintedVoucherIsTakenAgain()
    {
        // One deposit and one take-out in this workstation's own room, both eligible under any
        // flags.
        deposit(QStringLiteral("D1"), QStringLiteral("RT"), 1, now, 0);
        takeOut(QStringLiteral("P1"), QStringLiteral("RT"), 1, now, 0, 1);
        const OnlineVoucherQueue queue(t->db(), {kThis, 0, 0, 0, 0, 0});
        printing.printerInstalled = false;
        // With no printer, each tick hands both vouchers over again: 2 after the first tick, 4
        // after the second. No PrintClaimIP may be left behind, because a failed print gives its
        // claim back.
        for (int tick = 1; tick <= 2; ++tick) {
            queue.PrintOnlineRegisterVouchers(now, kPrintingRoutines);
            queue.PrintOnlinePopVouchers(now, kPrintingRoutines);
            QCOMPARE(printing.printed.size(), 2 * tick);
            QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation WHERE PrintClaimIP IS NOT NULL")), 0);
            QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Draw_Detail WHERE PrintClaimIP IS NOT NULL")), 0);
        }
        // A claim another workstation left behind holds until it runs out.
        db::exec(t->db(), QStringLiteral("UPDATE BL_TBL_Consignation SET PrintClaimIP = ?, PrintClaimTime = ?"),
                 {kOther, db::dateTimeParam(now.addSecs(-60))});
        printing.printed.clear();
        printing.printerInstalled = true;
        // The claim is still live at `now`, so D1 is skipped.
        queue.PrintOnlineRegisterVouchers(now, kPrintingRoutines);
        QCOMPARE(printing.printed, QStringList{});
        // At now plus kClaimMinutes the claim is kClaimMinutes minutes and 60 seconds old, so it
        // has run out and D1 is printed. Only the register pass runs, so P1 does not appear.
        queue.PrintOnlineRegisterVouchers(now.addSecs(60 * OnlineVoucherQueue::kClaimMinutes), kPrintingRoutines);
        QCOMPARE(printing.printed, QStringList{QStringLiteral("D1")});
    }

    // Workstations that tick at the same moment print each voucher once.
    void workstationsTickingTogetherPrintEachVoucherOnce()
    {
        // Every voucher sits in the unassigned room RN, and all flags are set, so any of the
        // workstations may take any voucher.
        constexpr int kVouchers = 24;
        for (int i = 1; i <= kVouchers; ++i) {
            deposit(QStringLiteral("D%1").arg(i), QStringLiteral("RN"), 1, now, 0);
            takeOut(QStringLiteral("P%1").arg(i), QStringLiteral("RN"), 1, now, 0, 1);
        }
        QMutex lock;
        QStringList printed;
        // Four workstations whose addresses share the given prefix. Each runs the lambda with its
        // own connection w.db and address w.ip, and anything reported through w.fail ends up in
        // failures.
        const QStringList failures = test::runWorkstations(*t, 4, QStringLiteral("10.0.3."), [&](const test::Workstation &w) {
            // The voucher is recorded under the mutex. The 2 ms sleep then holds the gap between
            // handing a voucher over and counting it, so a second workstation reading in that gap
            // would still see PrintCount 0 unless the claim kept it out.
            const auto print = [&](const QString &voucher, const QString &moment) {
                {
                    QMutexLocker hold(&lock);
                    printed << voucher;
                }
                QThread::msleep(2);
                countPrint(w.db, voucher, moment);
                return true;
            };
            // The register printer is the same lambda with an empty moment, which makes countPrint
            // count on the consignation row.
            const VoucherPrinter printer{[&](const QString &v) { return print(v, {}); }, print};
            try {
                const OnlineVoucherQueue queue(w.db, {w.ip, 1, 1, 1, 0, 0});
                queue.PrintOnlineRegisterVouchers(now, printer);
                queue.PrintOnlinePopVouchers(now, printer);
            } catch (const db::SqlFailure &e) {
                w.fail(e.databaseError());
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        // 48 prints in total, and all of them distinct: no voucher went to two workstations.
        QCOMPARE(printed.size(), 2 * kVouchers);
        QCOMPARE(QSet<QString>(printed.begin(), printed.end()).size(), 2 * kVouchers);
        // Every consignation row, including the PrintCount 1 parents that takeOut writes, and
        // every take-out row must end at exactly 1.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation WHERE PrintCount <> 1")), 0);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Draw_Detail WHERE PrintCount <> 1")), 0);
    }

private:
    // printCount is a QVariant so that NULL can be stored. The new ConsignationID is read back by
    // voucher, so each voucher must be unique within a test.
    int deposit(const QString &voucher, const QString &room, int isqb, const QDateTime &at, const QVariant &printCount)
    {
        db::exec(t->db(),
                 QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate, RoomID, isqb, PrintCount) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {voucher, db::dateTimeParam(at), room, isqb, printCount});
        return f->count(QStringLiteral("SELECT ConsignationID FROM BL_TBL_Consignation WHERE ConsignationVoucher = ?"), {voucher});
    }

    void takeOut(const QString &voucher, const QString &room, int isqb, const QDateTime &at, int printCount, int goodsSign)
    {
        // Every take-out hangs under a consignation with the same voucher: isqb 0, three days
        // earlier, already printed.
        const int id = deposit(voucher, room, 0, at.addDays(-3), 1);
        // A consignation detail that stays valid 30 days past the take-out moment.
        db::exec(t->db(),
                 QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, "
                                "OperationNumber, DrawNumber, EndDate, GoodsSign) VALUES (?, ?, ?, 2, -1, ?, 0)"),
                 {id, goods, cabinet, db::dateTimeParam(at.addDays(30))});
        // The take-out row links to the newest ConsignationDetailID through MAX, which is the
        // detail just inserted while IDs grow with each insert. It carries the room, isqb,
        // GoodsSign, PrintCount and exact POPHappenDate that the queue filters on and countPrint
        // matches.
        db::exec(t->db(),
                 QStringLiteral("INSERT INTO BL_TBL_Draw_Detail (ConsignationID, ConsignationDetailID, WineMaterialID, "
                                "CabinetID, OperationNumber, GoodsSign, POPHappenDate, RoomID, isqb, PrintCount) "
                                "SELECT ?, MAX(ConsignationDetailID), ?, ?, 1, ?, ?, ?, ?, ? FROM BL_TBL_Consignation_Detail"),
                 {id, goods, cabinet, goodsSign, db::dateTimeParam(at), room, isqb, printCount});
    }

    std::unique_ptr<test::TestDatabase> t;
    std::unique_ptr<test::OnlineOrderFixture> f;
    FakePrinting printing;
    QDateTime now;
    // Goods and cabinet IDs created in init() and used by every take-out.
    int goods = 0;
    int cabinet = 0;
};

QTEST_MAIN(TstVoucherQueue)
#include "tst_voucher_queue.moc"

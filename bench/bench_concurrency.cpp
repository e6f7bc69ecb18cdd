// Eight workstations at once, on PostgreSQL (DC_TEST_PG_HOST) and SQLite:
//  - registering 2-line deposits as the window does: the number proposed
//    when it opens and after each save is shown, the operator composes the
//    deposit for a while (think time 0, 50 ms, 500 ms and 20-60 s, the last
//    scaled, below), and the save settles the deposit's number itself; a
//    save answered 999 (a taken number) is counted, the window proposes
//    again and the operator saves again at once. Deposits per second, the
//    share of saves that met a taken number and the most saves one deposit
//    took. Without think time beside it, in the same run on the same
//    database: the minimal 2-line deposit (header, lines, cabinet, commit)
//    from 8 threads of this program and, on PostgreSQL, from pgbench with 8
//    clients, and the ratios; on PostgreSQL also, from pgbench, the same
//    deposit numbered gap-free as the save numbers it (a day's row raised in
//    the one statement that writes the deposit, held to the commit): what
//    numbering one save after the other allows on this machine at this
//    load. At 20-60 s the numbers are also saved as the
//    window did before, as shown when it opened, for comparison;
//  - taking out 1 of each of 2 lines per event, once on 20 lines all
//    stations share and once on lines of their own: take-outs per second.
// Every save that ends in a database error rather than a rule is counted.
//
// 20-60 s is scaled down to 2-6 s unless the third argument says otherwise
// (1 = real time): a number shown when the window opens is taken when
// another station saves before this one does. A save takes milliseconds, so
// at 2-6 s as at 20-60 s each think time holds the saves of about seven other
// stations, and nearly every number shown is taken by the time its save
// comes; the comparison line shows it.
//
//   build/bench/bench_concurrency [runs] [deposits per station without think time] [20-60 s scaled down by]

#include "database/engine/Dialect.h"
#include "database/engine/Fixed2.h"
#include "database/engine/Sql.h"
#include "database/deposit/Consignation.h"
#include "database/deposit/registration/Registration.h"
#include "support/DepositFixture.h"
#include "support/TakeOutFixture.h"
#include "support/TestDatabase.h"
#include "support/Workstations.h"
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <atomic>

using namespace dc;

namespace {

QTextStream out(stdout);
constexpr int kStations = 8;

// How long an operator composes one deposit, and how many each station saves.
struct Think {
    QString name;
    int minMs = 0;
    int maxMs = 0;
    int perStation = 0;
};

// Where the deposit's number comes from: settled in the save, or the one
// shown when the window opened, saved as shown (the window's way before).
enum class Numbering { InTheSave, AsShown };

struct Run {
    double perSecond = 0;
    int done = 0;
    int saves = 0;
    int clashes = 0;       // saves answered 999
    int firstClashes = 0;  // deposits whose first save was answered 999
    int maxAttempts = 0;   // the most saves one deposit took
    int databaseErrors = 0;
    double ownAnchor = -1; // the minimal deposit from 8 threads here, per second
    double pgbench = -1;   // the same from pgbench, where measured
    double pgbenchNumbered = -1;  // pgbench's, numbered on a day's row
};

// The minimal 2-line deposit of pgbench's script, from 8 threads of this
// program with a connection each: per second.
double minimalDeposits(const test::TestDatabase &t, const QList<int> &cabinets, int goods, int perStation)
{
    std::atomic<int> done = 0;
    QElapsedTimer timer;
    timer.start();
    test::runWorkstations(t, kStations, QStringLiteral("10.0.9."), [&](const test::Workstation &w) {
        const db::SqlDialect sql = db::dialect(w.db);
        for (int n = 0; n < perStation; ++n) {
            db::exec(w.db, sql.begin());
            const int id = db::scalar(w.db,
                                      QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate, ClientName) "
                                                     "VALUES (?, %1, 'minimal') RETURNING ConsignationID")
                                          .arg(sql.now()),
                                      {QStringLiteral("M%1-%2").arg(w.index).arg(n)})
                               .toInt();
            const QDateTime end = QDateTime::currentDateTime().addDays(30);
            db::exec(w.db,
                     QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, "
                                    "OperationNumber, EndDate) VALUES (?, ?, ?, 1, ?), (?, ?, ?, 2, ?)"),
                     {id, goods, cabinets.at(w.index), db::dateTimeParam(end), id, goods, cabinets.at(w.index),
                      db::dateTimeParam(end)});
            db::exec(w.db, QStringLiteral("UPDATE BL_TBL_ConsignCabinet SET CabinetState = 2 WHERE CabinetID = ? AND CabinetState = 1"),
                     {cabinets.at(w.index)});
            db::exec(w.db, QStringLiteral("COMMIT"));
            ++done;
        }
    });
    return done * 1000.0 / double(std::max<qint64>(1, timer.elapsed()));
}

Run registrations(const Think &think, Numbering numbering, bool withAnchors)
{
    test::TestDatabase t;
    QString reason;
    if (!t.open(&reason))
        qFatal("%s", qPrintable(reason));
    test::DepositFixture f(t.db());
    const int goods = f.goods(QStringLiteral("1001"), QStringLiteral("干红"));
    QList<int> cabinets;
    for (int i = 0; i < kStations; ++i)
        cabinets << f.cabinet(QStringLiteral("B%1").arg(i));
    const QDateTime end = f.serverNow().addDays(30);

    std::atomic<int> done = 0, saves = 0, clashes = 0, firstClashes = 0, errors = 0, maxAttempts = 0;
    QElapsedTimer timer;
    timer.start();
    test::runWorkstations(t, kStations, QStringLiteral("10.0.1."), [&](const test::Workstation &w) {
        const QList<db::PendingLine> lines = {{cabinets.at(w.index), goods, Fixed2::fromWhole(1), end, {}, {}},
                                              {cabinets.at(w.index), goods, Fixed2::fromWhole(2), end, {}, {}}};
        QRandomGenerator random(quint32(w.index + 1));
        const auto propose = [&] {
            return db::NextConsignationVoucher(w.db).outputs.value(QStringLiteral("ConsignationVoucher")).toString();
        };
        QString shown = propose();
        for (int n = 0; n < think.perStation; ++n) {
            if (think.maxMs > 0)
                QThread::msleep(think.minMs + random.bounded(think.maxMs - think.minMs + 1));
            for (int attempt = 1; attempt <= 100; ++attempt) {
                db::ConsignationInput in;
                in.ip = w.ip;
                if (numbering == Numbering::AsShown)
                    in.voucher = shown;
                in.clientName = w.name;
                const db::ProcResult r = db::RegisterDeposit(w.db, in, lines);
                ++saves;
                shown = propose();
                if (r.ok()) {
                    ++done;
                    for (int seen = maxAttempts; seen < attempt && !maxAttempts.compare_exchange_weak(seen, attempt);) {
                    }
                    break;
                }
                if (r.ErrorCode != db::kVoucherTaken) {
                    ++errors;
                    break;
                }
                ++clashes;
                if (attempt == 1)
                    ++firstClashes;
            }
        }
    });
    Run run{done * 1000.0 / double(std::max<qint64>(1, timer.elapsed())), done, saves, clashes, firstClashes, maxAttempts, errors};
    if (!withAnchors)
        return run;
    run.ownAnchor = minimalDeposits(t, cabinets, goods, think.perStation);
    if (t.isPostgres()) {
        db::exec(t.db(), QStringLiteral("CREATE SEQUENCE bench_voucher"));
        // The minimal deposit.
        const QString deposit = QStringLiteral(
            "\\set cab %1 + :client_id % %2\n"
            "BEGIN;\n"
            "INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate, ClientName) "
            "VALUES ('P' || nextval('bench_voucher'), now(), 'pgbench') RETURNING ConsignationID \\gset\n"
            "INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, "
            "OperationNumber, EndDate) VALUES (:consignationid, %3, :cab, 1, now() + interval '30 days'), "
            "(:consignationid, %3, :cab, 2, now() + interval '30 days');\n"
            "UPDATE BL_TBL_ConsignCabinet SET CabinetState = 2 WHERE CabinetID = :cab AND CabinetState = 1;\n"
            "END;\n")
                                    .arg(cabinets.first())
                                    .arg(kStations)
                                    .arg(goods);
        run.pgbench = bench::pgbenchTps(t.db(), deposit, kStations, think.perStation);
        // The same deposit in one statement, numbered on a day's row held to
        // the commit.
        const QString numbered = QStringLiteral(
            "\\set cab %1 + :client_id % %2\n"
            "BEGIN;\n"
            "WITH n AS (INSERT INTO BL_TBL_VoucherDay (VoucherDay, LastSaved) VALUES ('pgb', 1) "
            "ON CONFLICT (VoucherDay) DO UPDATE SET LastSaved = BL_TBL_VoucherDay.LastSaved + 1 RETURNING LastSaved), "
            "h AS (INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate, ClientName) "
            "VALUES ((SELECT 'N' || LastSaved FROM n), now(), 'pgbench') RETURNING ConsignationID), "
            "l AS (INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, "
            "OperationNumber, EndDate) VALUES ((SELECT ConsignationID FROM h), %3, :cab, 1, now() + interval '30 days'), "
            "((SELECT ConsignationID FROM h), %3, :cab, 2, now() + interval '30 days')), "
            "c AS (UPDATE BL_TBL_ConsignCabinet SET CabinetState = 2 WHERE CabinetID = :cab AND CabinetState = 1) "
            "SELECT ConsignationID FROM h;\n"
            "END;\n")
                                     .arg(cabinets.first())
                                     .arg(kStations)
                                     .arg(goods);
        run.pgbenchNumbered = bench::pgbenchTps(t.db(), numbered, kStations, think.perStation);
    }
    return run;
}

Run takeOuts(int perStation, bool shared)
{
    test::TestDatabase t;
    QString reason;
    if (!t.open(&reason))
        qFatal("%s", qPrintable(reason));
    test::TakeOutFixture f(t.db());
    const int cabinet = f.cabinet(QStringLiteral("B01"));
    // 20 lines of one deposit for all, or 20 lines of its own deposit for each.
    QList<QList<int>> linesOf;
    for (int s = 0; s < (shared ? 1 : kStations); ++s) {
        const int dep = f.deposit(QStringLiteral("V%1").arg(s));
        QList<int> lines;
        for (int i = 0; i < 20; ++i)
            lines << f.line(dep, cabinet, Fixed2::fromWhole(100000));
        linesOf << lines;
    }

    std::atomic<int> done = 0, errors = 0;
    QElapsedTimer timer;
    timer.start();
    test::runWorkstations(t, kStations, QStringLiteral("10.0.2."), [&](const test::Workstation &w) {
        const QList<int> &lines = linesOf.at(shared ? 0 : w.index);
        QRandomGenerator random(quint32(w.index + 1));
        for (int n = 0; n < perStation; ++n) {
            const int a = random.bounded(20);
            const int b = (a + 1 + random.bounded(19)) % 20;
            const db::ProcResult r = test::TakeOutFixture::takeOut(w.db, w.ip, {{lines[a], Fixed2::fromWhole(1)},
                                                                                 {lines[b], Fixed2::fromWhole(1)}});
            if (r.ok())
                ++done;
            else
                ++errors;
        }
    });
    Run run;
    run.perSecond = done * 1000.0 / double(std::max<qint64>(1, timer.elapsed()));
    run.done = done;
    run.databaseErrors = errors;
    return run;
}

// The median figure of `runs` runs, with the clashes, attempts and errors of
// all runs, and the anchors measured beside it.
template <typename F>
void report(const QString &what, int runs, F &&once)
{
    QList<double> rates, own, pgbench, ownRatios, pgbenchRatios, pgbenchNumbered, pgbenchNumberedRatios;
    int done = 0, saves = 0, clashes = 0, firstClashes = 0, maxAttempts = 0, errors = 0, runsWithErrors = 0;
    for (int i = 0; i < runs; ++i) {
        const Run r = once();
        rates << r.perSecond;
        if (r.ownAnchor > 0) {
            own << r.ownAnchor;
            ownRatios << r.perSecond / r.ownAnchor;
        }
        if (r.pgbench > 0) {
            pgbench << r.pgbench;
            pgbenchRatios << r.perSecond / r.pgbench;
        }
        if (r.pgbenchNumbered > 0) {
            pgbenchNumbered << r.pgbenchNumbered;
            pgbenchNumberedRatios << r.perSecond / r.pgbenchNumbered;
        }
        done += r.done;
        saves += r.saves;
        clashes += r.clashes;
        firstClashes += r.firstClashes;
        maxAttempts = std::max(maxAttempts, r.maxAttempts);
        errors += r.databaseErrors;
        runsWithErrors += r.databaseErrors > 0 ? 1 : 0;
    }
    std::sort(rates.begin(), rates.end());
    // Paced by long think times a rate stays below one a second.
    const int decimals = rates.last() < 10 ? 2 : 0;
    out << QStringLiteral("  %1: %2/s (median of %3, %4..%5), %6 database errors in %7 of %3 runs\n")
               .arg(what)
               .arg(rates.at(rates.size() / 2), 0, 'f', decimals)
               .arg(runs)
               .arg(rates.first(), 0, 'f', decimals)
               .arg(rates.last(), 0, 'f', decimals)
               .arg(errors)
               .arg(runsWithErrors);
    if (saves > 0)
        out << QStringLiteral("    %1 deposits in %2 saves: %3% of saves met a taken number (%4% of first saves), "
                              "at most %5 saves for one deposit\n")
                   .arg(done)
                   .arg(saves)
                   .arg(100.0 * clashes / saves, 0, 'f', 2)
                   .arg(done ? 100.0 * firstClashes / done : 0.0, 0, 'f', 2)
                   .arg(maxAttempts);
    if (!own.isEmpty())
        out << QStringLiteral("    anchor, minimal 2-line deposit from 8 threads here: %1/s (median), ratio %2 (median of the runs' ratios: %3)\n")
                   .arg(bench::median(own), 0, 'f', 0)
                   .arg(bench::median(rates) / bench::median(own), 0, 'f', 2)
                   .arg(bench::median(ownRatios), 0, 'f', 2);
    if (!pgbench.isEmpty())
        out << QStringLiteral("    anchor, pgbench minimal 2-line deposit, 8 clients: %1/s (median), ratio %2 (median of the runs' ratios: %3)\n")
                   .arg(bench::median(pgbench), 0, 'f', 0)
                   .arg(bench::median(rates) / bench::median(pgbench), 0, 'f', 2)
                   .arg(bench::median(pgbenchRatios), 0, 'f', 2);
    if (!pgbenchNumbered.isEmpty())
        out << QStringLiteral("    pgbench, the same deposit numbered on a day's row in one statement, 8 clients: %1/s (median), "
                              "%2 of pgbench's minimal; ratio to it %3 (median of the runs' ratios: %4)\n")
                   .arg(bench::median(pgbenchNumbered), 0, 'f', 0)
                   .arg(bench::median(pgbench) > 0 ? bench::median(pgbenchNumbered) / bench::median(pgbench) : 0.0, 0, 'f', 2)
                   .arg(bench::median(rates) / bench::median(pgbenchNumbered), 0, 'f', 2)
                   .arg(bench::median(pgbenchNumberedRatios), 0, 'f', 2);
    out << "    " << bench::loadAverage() << "\n";
    out.flush();
}

void measureAll(const char *name, int runs, int perStation, int longThinkScale)
{
    out << name << ", " << kStations << " workstations:\n";
    const QList<Think> thinks = {
        {QStringLiteral("0 ms"), 0, 0, perStation},
        {QStringLiteral("50 ms"), 50, 50, 40},
        {QStringLiteral("500 ms"), 500, 500, 10},
        {longThinkScale == 1 ? QStringLiteral("20-60 s") : QStringLiteral("20-60 s scaled to %1-%2 ms").arg(20000 / longThinkScale).arg(60000 / longThinkScale),
         20000 / longThinkScale, 60000 / longThinkScale, 12},
    };
    for (const Think &think : thinks)
        report(QStringLiteral("2-line deposits, think %1, %2 each, numbered in the save").arg(think.name).arg(think.perStation), runs,
               [&] { return registrations(think, Numbering::InTheSave, think.maxMs == 0); });
    report(QStringLiteral("2-line deposits, think %1, %2 each, as before: saved as shown when the window opened")
               .arg(thinks.last().name)
               .arg(thinks.last().perStation),
           runs, [&] { return registrations(thinks.last(), Numbering::AsShown, false); });
    report(QStringLiteral("take-outs on 20 shared lines, %1 each").arg(perStation), runs, [&] { return takeOuts(perStation, true); });
    report(QStringLiteral("take-outs on lines of their own, %1 each").arg(perStation), runs, [&] { return takeOuts(perStation, false); });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 3;
    const int perStation = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100;
    const int longThinkScale = std::max(1, argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 10);
    if (!qEnvironmentVariableIsEmpty("DC_TEST_PG_HOST")) {
        qputenv("DC_TEST_DB", "pg");
        measureAll("PostgreSQL", runs, perStation, longThinkScale);
    } else {
        out << "PostgreSQL: skipped (set DC_TEST_PG_HOST)\n";
    }
    qputenv("DC_TEST_DB", "sqlite");
    measureAll("SQLite", runs, perStation, longThinkScale);
    return 0;
}

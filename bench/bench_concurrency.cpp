// Eight workstations at once, on PostgreSQL (DC_TEST_PG_HOST) and SQLite:
//  - registering 2-line deposits as the window does: a number proposed
//    when it opens and after each save, each save with the number last
//    proposed and, on a clash (999), a new proposal and another save:
//    deposits per second and clashes per 100 deposits; on PostgreSQL beside
//    it pgbench running the minimal 2-line deposit (header, lines, cabinet)
//    with 8 clients on the same server in the same run, and the ratio;
//  - taking out 1 of each of 2 lines per event, once on 20 lines all
//    stations share and once on lines of their own: take-outs per second.
// Every save that ends in a database error rather than a rule is counted.
//
//   build/bench/bench_concurrency [runs] [per station]

#include "database/engine/Fixed2.h"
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

#include <algorithm>
#include <atomic>

using namespace dc;

namespace {

QTextStream out(stdout);
constexpr int kStations = 8;

struct Run {
    double perSecond = 0;
    int done = 0;
    int clashes = 0;
    int databaseErrors = 0;
    double anchor = -1;   // pgbench's minimal work per second, where measured
};

Run registrations(int perStation)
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

    std::atomic<int> done = 0, clashes = 0, errors = 0;
    QElapsedTimer timer;
    timer.start();
    test::runWorkstations(t, kStations, QStringLiteral("10.0.1."), [&](const test::Workstation &w) {
        const QList<db::PendingLine> lines = {{cabinets.at(w.index), goods, Fixed2::fromWhole(1), end, {}, {}},
                                              {cabinets.at(w.index), goods, Fixed2::fromWhole(2), end, {}, {}}};
        const auto propose = [&] {
            return db::NextConsignationVoucher(w.db).outputs.value(QStringLiteral("ConsignationVoucher")).toString();
        };
        QString voucher = propose();
        for (int n = 0; n < perStation; ++n) {
            for (int attempt = 0; attempt < 100; ++attempt) {
                db::ConsignationInput in;
                in.ip = w.ip;
                in.voucher = voucher;
                in.clientName = w.name;
                const db::ProcResult r = db::RegisterDeposit(w.db, in, lines);
                if (r.ok()) {
                    ++done;
                    voucher = propose();
                    break;
                }
                if (r.ErrorCode != db::kVoucherTaken) {
                    ++errors;
                    break;
                }
                ++clashes;
                voucher = propose();
            }
        }
    });
    Run run{done * 1000.0 / double(std::max<qint64>(1, timer.elapsed())), done, clashes, errors};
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
        run.anchor = bench::pgbenchTps(t.db(), deposit, kStations, perStation);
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
    return {done * 1000.0 / double(std::max<qint64>(1, timer.elapsed())), done, 0, errors};
}

// The median figure of `runs` runs, with the clashes and errors of all runs.
template <typename F>
void report(const QString &what, int runs, F &&once)
{
    QList<double> rates, anchors;
    int done = 0, clashes = 0, errors = 0, runsWithErrors = 0;
    for (int i = 0; i < runs; ++i) {
        const Run r = once();
        rates << r.perSecond;
        if (r.anchor > 0)
            anchors << r.anchor;
        done += r.done;
        clashes += r.clashes;
        errors += r.databaseErrors;
        runsWithErrors += r.databaseErrors > 0 ? 1 : 0;
    }
    std::sort(rates.begin(), rates.end());
    out << QStringLiteral("  %1: %2/s (median of %3, %4..%5), %6 clashes per 100, %7 database errors in %8 of %3 runs\n")
               .arg(what)
               .arg(rates.at(rates.size() / 2), 0, 'f', 0)
               .arg(runs)
               .arg(rates.first(), 0, 'f', 0)
               .arg(rates.last(), 0, 'f', 0)
               .arg(done ? 100.0 * clashes / done : 0.0, 0, 'f', 2)
               .arg(errors)
               .arg(runsWithErrors);
    if (!anchors.isEmpty())
        out << QStringLiteral("    pgbench, minimal 2-line deposit, 8 clients: %1/s (median of %2); ratio %3\n")
                   .arg(bench::median(anchors), 0, 'f', 0)
                   .arg(anchors.size())
                   .arg(bench::median(rates) / bench::median(anchors), 0, 'f', 2);
    out << "    " << bench::loadAverage() << "\n";
    out.flush();
}

void measureAll(const char *name, int runs, int perStation)
{
    out << name << ", " << kStations << " workstations, " << perStation << " saves each:\n";
    report(QStringLiteral("2-line deposits"), runs, [&] { return registrations(perStation); });
    report(QStringLiteral("take-outs on 20 shared lines"), runs, [&] { return takeOuts(perStation, true); });
    report(QStringLiteral("take-outs on lines of their own"), runs, [&] { return takeOuts(perStation, false); });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5;
    const int perStation = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100;
    if (!qEnvironmentVariableIsEmpty("DC_TEST_PG_HOST")) {
        qputenv("DC_TEST_DB", "pg");
        measureAll("PostgreSQL", runs, perStation);
    } else {
        out << "PostgreSQL: skipped (set DC_TEST_PG_HOST)\n";
    }
    qputenv("DC_TEST_DB", "sqlite");
    measureAll("SQLite", runs, perStation);
    return 0;
}

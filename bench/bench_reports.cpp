// The deposit reports on a big venue: 500,000 lines (one deposit each) and
// 1,000,000 movements (a take-out and a transfer per line) over two years,
// 200 goods in 10 categories, 3 storage units. Measures each report for the
// last whole month and the last year on SQLite and, when DC_TEST_PG_HOST
// names a server, on PostgreSQL: median milliseconds of 3 runs, the rows it
// gives and the SQL statements it runs.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_reports

#include "BenchSupport.h"
#include "database/deposit/reports/DepositReports.h"
#include "database/engine/ServerClock.h"

#include <QCoreApplication>

#include <functional>
#include <QTextStream>

using namespace dc;
using bench::Figure;
using bench::measure;
using bench::numbers;

namespace {

QTextStream out(stdout);
constexpr int kLines = 500000;

void generate(const QSqlDatabase &d)
{
    const db::SqlDialect dia = db::dialect(d);
    const bool pg = dia.dialect == db::Dialect::Postgres;
    const QString cat = pg ? QStringLiteral("CAST(g AS VARCHAR)") : QStringLiteral("g");
    db::exec(d, dia.begin());
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_CabinetArea (AreaName) VALUES ('A区')"));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_ConsignCabinet (CabinetName, AreaID) SELECT 'C' || %1, 1 FROM (%2) n")
                    .arg(cat, numbers(d, 500)));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_StorageUnit (StorageUnitID, StorageName) SELECT g, 'U' || %1 FROM (%2) n")
                    .arg(cat, numbers(d, 3)));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Material_Sort (MaterialSortCode, MaterialSortName) SELECT 'S' || %1, '类' || %1 "
                               "FROM (%2) n").arg(cat, numbers(d, 10)));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MaterialCode (MaterialCode, MaterName, MaterialSortID) "
                               "SELECT 'M' || %1, '酒' || %1, 1 + g % 10 FROM (%2) n").arg(cat, numbers(d, 200)));
    // One deposit a line, spread over the last 730 days.
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate, StorageUnitID) "
                               "SELECT 'B' || %1, %2, 1 + g % 3 FROM (%3) n")
                    .arg(cat, dia.addDays(dia.now(), QStringLiteral("-(g % 730)")), numbers(d, kLines)));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, "
                               "OperationNumber, DrawNumber, StoreNumber, EndDate, GoodsSign, IsInt) "
                               "SELECT g, 1 + g % 200, 1 + g % 500, 2, -1, -0.5, %1, 0, CASE WHEN g % 4 = 0 THEN 1 ELSE 0 END "
                               "FROM (%2) n")
                    .arg(dia.addDays(dia.now(), QStringLiteral("30 - (g % 730)")), numbers(d, kLines)));
    // Per line a take-out of 1 and a transfer of 0.5, a few days after it.
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Draw_Detail (ConsignationID, ConsignationDetailID, WineMaterialID, "
                               "CabinetID, OperationNumber, GoodsSign, POPHappenDate, ToStorageUnitID) "
                               "SELECT 1 + (g - 1) / 2, 1 + (g - 1) / 2, 1 + ((g - 1) / 2 + 1) % 200, 1, "
                               "CASE WHEN g % 2 = 0 THEN 0.5 ELSE 1 END, CASE WHEN g % 2 = 0 THEN 4 ELSE 1 END, %1, "
                               "CASE WHEN g % 2 = 0 THEN 1 + g % 3 END FROM (%2) n")
                    .arg(dia.addDays(dia.now(), QStringLiteral("-((1 + (g - 1) / 2) % 730) + g % 5")), numbers(d, 2 * kLines)));
    db::exec(d, QStringLiteral("COMMIT"));
    db::exec(d, QStringLiteral("ANALYZE"));
}

// The rows of a report, or a word on why it failed.
qsizetype rowsOf(const db::ProcResult &r)
{
    if (!r.ok())
        out << "  failed: " << r.logText() << "\n";
    return r.rows.size();
}

void report(const QString &name, const Figure &f, qsizetype rows)
{
    out << QStringLiteral("  %1: %2 ms, %3 rows, %4 statements\n")
               .arg(name, -34)
               .arg(f.ms, 0, 'f', 1)
               .arg(rows)
               .arg(f.statements);
    out.flush();
}

void run(const QString &label)
{
    test::TestDatabase t;
    if (!bench::openOrSkip(t, label, out))
        return;
    const QSqlDatabase d = t.db();
    generate(d);
    const QDateTime now = db::serverNow(d);
    const QDate thisMonth(now.date().year(), now.date().month(), 1);
    struct Period {
        QString name;
        QDate first;
        QDate last;   // included
    };
    const QList<Period> periods = {{QStringLiteral("month"), thisMonth.addMonths(-1), thisMonth.addDays(-1)},
                                   {QStringLiteral("year"), thisMonth.addYears(-1), thisMonth.addDays(-1)}};
    out << label << ":\n";
    // Each report three times: the median, and the rows it gave.
    const auto time = [](const QString &name, const std::function<qsizetype()> &work) {
        qsizetype rows = 0;
        const Figure f = measure(3, [&](int) { rows = work(); });
        report(name, f, rows);
    };
    for (const Period &p : periods) {
        const QDateTime begin(p.first, QTime(8, 0));
        const QDateTime end(p.last.addDays(1), QTime(8, 0));
        db::ConsignationInOutQuery inOut;
        inOut.BeginTime = p.first;
        inOut.EndTime = p.last;
        inOut.DayStart = QTime(8, 0);
        time(QStringLiteral("in/out report, ") + p.name, [&] { return rowsOf(db::BL_HV_GetConsignationInOut(d, inOut)); });
        inOut.ShowMaterialCollect = true;
        time(QStringLiteral("in/out report collected, ") + p.name, [&] { return rowsOf(db::BL_HV_GetConsignationInOut(d, inOut)); });
        db::ConsignCirculateQuery statement;
        statement.BeginDate = begin;
        statement.EndDate = end.addSecs(-1);
        statement.MaterialID = db::KeyFilter::of(7);
        time(QStringLiteral("statement of one goods, ") + p.name, [&] { return rowsOf(db::BL_HV_GetConsignCirculate(d, statement)); });
        statement.MaterialID = db::KeyFilter::any();
        time(QStringLiteral("statement of all goods, ") + p.name, [&] { return rowsOf(db::BL_HV_GetConsignCirculate(d, statement)); });
        time(QStringLiteral("balance report, ") + p.name, [&] { return rowsOf(db::BL_HV_ResidualCONSIGNATION(d, begin, end)); });
        time(QStringLiteral("summary report, ") + p.name, [&] { return rowsOf(db::BL_HV_ConsignationTotal(d, begin, end, db::KeyFilter::any())); });
        time(QStringLiteral("summary detail, ") + p.name, [&] { return rowsOf(db::BL_HV_ConsignationDetail(d, begin, end, 7, db::KeyFilter::of(2))); });
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    bench::forEachDatabase(out, run);
    return 0;
}

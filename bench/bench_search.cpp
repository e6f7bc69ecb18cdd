// The deposit search on a big venue: 100,000 deposits over two years with
// 500,000 lines and 1,000,000 movements (take-outs and transfers). Measures
// each page of the search window without conditions (as it is loaded at
// every page change and reset) and with typical conditions: milliseconds,
// statements, rows, and the growth of the process's peak memory while the
// grid holds the rows, and the batch mode the window reads them in (first
// rows shown, a title sort, a batch deep in the list). SQLite, then PostgreSQL when DC_TEST_PG_HOST names a
// server. A tenth of the venue runs first; DC_BENCH_SCALE=1 runs only that.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_search

#include "BenchSupport.h"
#include "core/grid/DataGrid.h"
#include "database/engine/Dialect.h"
#include "database/engine/ServerClock.h"
#include "database/engine/Sql.h"
#include "deposit/search/ConsignationSearchQuery.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QTableView>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <malloc.h>

using namespace dc;
using bench::Figure;
using bench::numbers;

namespace {

QTextStream out(stdout);

void generate(const QSqlDatabase &d, int lines)
{
    const db::SqlDialect dia = db::dialect(d);
    const bool pg = dia.dialect == db::Dialect::Postgres;
    const QString cat = pg ? QStringLiteral("CAST(g AS VARCHAR)") : QStringLiteral("g");
    const QString staff = pg ? QStringLiteral("'S' || CAST(g % 50 AS VARCHAR)") : QStringLiteral("'S' || (g % 50)");
    const int deposits = lines / 5;
    db::exec(d, dia.begin());
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_StorageUnit (StorageUnitID, StorageName) VALUES (1, '吧台'), (2, '酒库')"));
    bench::addCabinetsAndGoods(d, 500, 200);
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate, ClientName, ClientTelephone, "
                               "DealWithPerson, ServeManID, StorageUnitID, isqb) "
                               "SELECT 'B' || %1, %2, '客' || %1, '139' || %1, %3, %3, 1 + g % 2, "
                               "CASE WHEN g % 3 = 0 THEN 1 ELSE 0 END FROM (%4) n")
                    .arg(cat, dia.addDays(dia.now(), QStringLiteral("-(g % 730)")), staff, numbers(d, deposits)));
    // Every line moved twice (a take-out, then a transfer); one in ten keeps
    // a bottle in deposit.
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, "
                               "OperationNumber, DrawNumber, StoreNumber, EndDate, GoodsSign) "
                               "SELECT 1 + (g - 1) / 5, 1 + g % 200, 1 + g % 500, CASE WHEN g % 10 = 0 THEN 3 ELSE 2 END, "
                               "-1, -1, %1, CASE WHEN g % 10 = 0 THEN 0 ELSE 4 END FROM (%2) n")
                    .arg(dia.addDays(dia.now(), QStringLiteral("30 - (((g - 1) / 5) % 730)")), numbers(d, lines)));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Draw_Detail (ConsignationID, ConsignationDetailID, WineMaterialID, "
                               "CabinetID, OperationNumber, GoodsSign, POPHappenDate, POPDealWithPersonID, POPServeManID, "
                               "isqb, ToStorageUnitID) "
                               "SELECT 1 + ((g - 1) / 2) / 5, 1 + (g - 1) / 2, 1 + ((g - 1) / 2 + 1) % 200, "
                               "1 + ((g - 1) / 2 + 1) % 500, 1, CASE WHEN g % 2 = 1 THEN 1 ELSE 4 END, %1, %2, %2, g % 2, "
                               "CASE WHEN g % 2 = 0 THEN 2 END FROM (%3) n")
                    .arg(dia.addDays(dia.now(), QStringLiteral("2 - ((((g - 1) / 2) / 5) % 730)")), staff,
                         numbers(d, 2 * lines)));
    db::exec(d, QStringLiteral("COMMIT"));
    db::exec(d, QStringLiteral("ANALYZE"));
}

// kB of the process: "VmRSS" now, "VmHWM" its peak since the last reset.
qint64 memoryKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression re(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(field)),
                                QRegularExpression::MultilineOption);
    return re.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Runs `load` into the emptied grid `runs` times; `peakMb` is the most the
// process's peak memory grew in one run.
template <typename Load>
Figure measureLoad(DataGrid &grid, int runs, qint64 *peakMb, Load load)
{
    *peakMb = 0;
    return bench::measure(runs, [&](int) {
        grid.setRows({}, {});
        malloc_trim(0); // what the last run freed goes back, so the peak is this run's own
        const qint64 before = memoryKb("VmRSS");
        resetPeak();
        load();
        *peakMb = std::max(*peakMb, (memoryKb("VmHWM") - before) / 1024);
    });
}

void printLoad(const QString &name, const QString &what, const Figure &f, int rows, qint64 peakMb, int runs)
{
    out << QStringLiteral("  %1 %2%3 ms, %4 statements, %5 rows, peak memory +%6 MB (median of %7)\n")
               .arg(name, -34)
               .arg(what)
               .arg(f.ms, 0, 'f', 1)
               .arg(f.statements)
               .arg(rows)
               .arg(peakMb)
               .arg(runs);
    out.flush();
}

// One page's search loaded into a grid, as the window loaded it before it
// read large results in batches.
void measurePage(const QString &name, const BoundSql &query, int runs)
{
    DataGrid grid;
    grid.setColumns({GridColumn::make(QStringLiteral("ConsignationVoucher"), QStringLiteral("寄存单编号"))});
    qint64 peakMb = 0;
    const Figure f = measureLoad(grid, runs, &peakMb, [&] { grid.loadQuery(query.sql, query.args); });
    printLoad(name, {}, f, grid.rowCount(), peakMb, runs);
}

// The search window's batch mode over the same query: the first rows shown,
// a title click that sorts on the database, and the next batch deep in the
// sorted list, with the peak memory of the first rows.
void measureBatches(const QString &name, const GridBatchQuery &query, const QString &sortField, int runs)
{
    DataGrid grid;
    grid.setColumns({GridColumn::make(QStringLiteral("ConsignationVoucher"), QStringLiteral("寄存单编号")),
                     GridColumn::make(sortField, QStringLiteral("排序"))});
    qint64 peakMb = 0;
    const Figure first = measureLoad(grid, runs, &peakMb, [&] { grid.loadInBatches(query); });
    printLoad(name, QStringLiteral("first rows "), first, grid.rowCount(), peakMb, runs);
    const Figure sorted = bench::measure(runs, [&](int) { grid.sortByColumn(1); });
    QAbstractItemModel *rows = grid.view()->model();
    for (int i = 0; i < 9 && rows->canFetchMore({}); ++i)
        rows->fetchMore({});
    const Figure tenth = bench::measure(1, [&](int) { rows->fetchMore({}); });
    out << QStringLiteral("  %1 title sort %2 ms, 11th batch %3 ms, %4 statement each\n")
               .arg(QString(), -34)
               .arg(sorted.ms, 0, 'f', 1)
               .arg(tenth.ms, 0, 'f', 1)
               .arg(tenth.statements);
    out.flush();
}

void run(const QString &label, int lines)
{
    test::TestDatabase t;
    if (!dc::bench::openOrSkip(t, label, out))
        return;
    QElapsedTimer gen;
    gen.start();
    generate(t.db(), lines);
    out << QStringLiteral("%1: %2 deposits, %3 lines, %4 movements (generated in %5 ms)\n")
               .arg(label).arg(lines / 5).arg(lines).arg(2 * lines).arg(gen.elapsed());
    out.flush();

    using namespace dc::deposit;
    const QDateTime now = db::serverNow(t.db());
    const MinutePeriod lastMonth{true, now.addDays(-30), now};
    measurePage(QStringLiteral("vouchers, no condition"), voucherSearchQuery({}), 3);
    VoucherSearchFilter phone;
    phone.phone = QStringLiteral("13912");
    measurePage(QStringLiteral("vouchers, phone contains"), voucherSearchQuery(phone), 5);
    VoucherSearchFilter month;
    month.depositTime = lastMonth;
    month.source = 1;
    measurePage(QStringLiteral("vouchers, a month, online"), voucherSearchQuery(month), 5);
    VoucherSearchFilter moved;
    moved.popStaff = {QStringLiteral("S7"), QStringLiteral("S7")};
    moved.popTime = lastMonth;
    moved.popSource = 1;
    measurePage(QStringLiteral("vouchers, one movement's 3 conditions"), voucherSearchQuery(moved), 5);
    GoodsSearchFilter goodsMonth;
    goodsMonth.depositTime = lastMonth;
    measurePage(QStringLiteral("goods, a month"), goodsSearchQuery(goodsMonth), 5);
    GoodsSearchFilter goodsName;
    goodsName.goodsName = QStringLiteral("酒17");
    goodsName.state = 0;
    measurePage(QStringLiteral("goods, name contains, in deposit"), goodsSearchQuery(goodsName), 5);
    measurePage(QStringLiteral("goods, no condition"), goodsSearchQuery({}), 1);
    measureBatches(QStringLiteral("vouchers, no condition, in batches"), voucherSearchBatches({}, 2000),
                   QStringLiteral("ClientName"), 3);
    measureBatches(QStringLiteral("goods, no condition, in batches"), goodsSearchBatches({}, 2000),
                   QStringLiteral("WineMaterialName"), 3);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool tenthOnly = qEnvironmentVariable("DC_BENCH_SCALE") == QLatin1String("1");
    bench::forEachDatabase(out, [tenthOnly](const QString &name) {
        run(name + QStringLiteral(" tenth"), 50000);
        if (!tenthOnly)
            run(name, 500000);
    });
    return 0;
}

// The deposit search on a big venue: 100,000 deposits over two years with
// 500,000 lines and 1,000,000 movements (take-outs and transfers). Measures
// each page of the search window without conditions (as it is loaded at
// every page change and reset) and with typical conditions: milliseconds,
// statements, rows, and the growth of the process's peak memory while the
// grid holds the rows, and the batch mode the window reads them in (first
// rows shown, a title sort, the batches that follow, beside the same
// statements read raw), with the machine's load average. SQLite, then PostgreSQL when DC_TEST_PG_HOST names a
// server. A tenth of the venue runs first; DC_BENCH_SCALE=1 runs only that,
// DC_BENCH_SCALE=10 only the whole venue; DC_BENCH_ONLY=batches measures
// the batch mode alone (DC_BENCH_ONLY=goods: the goods page's alone, and
// DC_BENCH_SORTS=A,B its title sorts on those fields only); DC_BENCH_DB=pg
// (or sqlite) runs on that database only; DC_BENCH_KEEP=folder keeps the
// generated venues for the next run (see bench::openVenue).
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_search

#include "BenchSupport.h"
#include "SearchVenue.h"
#include "core/SqlRoutines.h"
#include "core/grid/DataGrid.h"
#include "database/engine/Dialect.h"
#include "database/engine/ServerClock.h"
#include "database/engine/Sql.h"
#include "deposit/search/ConsignationSearchQueries.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QTableView>
#include <QElapsedTimer>
#include <QTextStream>

#include <functional>
#include <limits>

using namespace dc;
using bench::Figure;

namespace {

QTextStream out(stdout);

// Runs `load` into the emptied grid `runs` times; `peakMb` is the most the
// process's peak memory grew in one run.
template <typename Load>
Figure measureLoad(DataGrid &grid, int runs, qint64 *peakMb, Load load)
{
    *peakMb = 0;
    return bench::measureGridWithBaseline(grid, runs, [&](int) {
        grid.setRows({}, {});
        bench::resetPeak();
        const qint64 before = bench::memoryKb("VmRSS");
        load();
        *peakMb = std::max(*peakMb, (bench::memoryKb("VmHWM") - before) / 1024);
    });
}

void printLoad(const QString &name, const QString &what, const Figure &f, int rows, qint64 peakMb, int runs)
{
    out << QStringLiteral("  %1 %2%3 ms (%4), %5 statements, %6 rows, peak memory +%7 MB (median of %8), %9\n")
               .arg(name, -34)
               .arg(what)
               .arg(f.ms, 0, 'f', 1)
               .arg(bench::besideRaw(f.ms, f.rawMs, 1))
               .arg(f.statements)
               .arg(rows)
               .arg(peakMb)
               .arg(runs)
               .arg(bench::loadAverage());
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
// the next 30 batches in the list's own order (each after the last row
// read), then a title click on each of `sortFields` and the batches that
// follow in that order, every figure beside the same statements read raw.
void measureBatches(const QSqlDatabase &d, const QString &name, const GridBatchQuery &query,
                    const QStringList &sortFields, int runs)
{
    DataGrid grid;
    QList<GridColumn> columns{GridColumn::make(QStringLiteral("ConsignationVoucher"), QStringLiteral("寄存单编号"))};
    for (const QString &field : sortFields)
        columns << GridColumn::make(field, field);
    grid.setColumns(columns);
    qint64 peakMb = 0;
    const Figure first = measureLoad(grid, runs, &peakMb, [&] { grid.loadInBatches(query); });
    printLoad(name, QStringLiteral("first rows "), first, grid.rowCount(), peakMb, runs);
    // A batch's statements read raw as the session plans them: as batches
    // were read before each had a transaction with its plan setting.
    const auto asBefore = [&](const std::function<void()> &read) {
        db::StatementRecorder recorder;
        read();
        return bench::runRawAsSessionPlans(d, recorder.statements);
    };
    out << QStringLiteral("  %1 first rows as before: %2 ms\n")
               .arg(QString(), -34)
               .arg(asBefore([&] { grid.loadInBatches(query); }), 0, 'f', 1);
    QAbstractItemModel *rows = grid.view()->model();
    const auto batches = [&](const QString &order, int count) {
        const Figure next = bench::measureGridWithBaseline(grid, count, [&](int) { rows->fetchMore({}); });
        out << QStringLiteral("  %1 %2: next %3 batches %4 ms each (%5), %6 statement each, %7\n")
                   .arg(QString(), -34)
                   .arg(order)
                   .arg(count)
                   .arg(next.ms, 0, 'f', 1)
                   .arg(bench::besideRaw(next.ms, next.rawMs, 1))
                   .arg(next.statements)
                   .arg(bench::loadAverage());
        out.flush();
    };
    batches(QStringLiteral("list order"), 30);
    for (int c = 1; c <= sortFields.size(); ++c) {
        const QString &field = sortFields.at(c - 1);
        if (query.seeksSortField(field)) {
            // Read along an index: the click reads the first batch only.
            // Anchor: the same keyset statement read raw.
            for (const QString &direction : {QStringLiteral("down"), QStringLiteral("up")}) {
                const Figure sorted = bench::measureGridWithBaseline(grid, 1, [&](int) { grid.sortByColumn(c); });
                out << QStringLiteral("  %1 title sort by %2 %3: %4 ms, its first batch (anchor: the same keyset "
                                      "statement read raw %5), %6\n")
                           .arg(QString(), -34)
                           .arg(field, direction)
                           .arg(sorted.ms, 0, 'f', 1)
                           .arg(bench::besideRaw(sorted.ms, sorted.rawMs, 1))
                           .arg(bench::loadAverage());
                out << QStringLiteral("  %1 the next batch as before: %2 ms\n")
                           .arg(QString(), -34)
                           .arg(asBefore([&] { rows->fetchMore({}); }), 0, 'f', 1);
                batches(QStringLiteral("sorted by %1 %2").arg(field, direction), 10);
            }
            continue;
        }
        // A field the database cannot read in order: the title click sorts
        // the whole result once into a kept copy, the batches read on from
        // it. Anchor: the whole result sorted by the database and read raw, once.
        const Figure sorted = bench::measure(1, [&](int) { grid.sortByColumn(c); });
        const db::BoundSql whole = query.batch(field, Qt::DescendingOrder, {}, std::numeric_limits<qint64>::max());
        const double wholeMs = bench::runRaw(d, {whole});
        out << QStringLiteral("  %1 title sort by %2 (kept copy) %3 ms (anchor: the whole result sorted, read raw "
                              "%4 ms, x%5), %6\n")
                   .arg(QString(), -34)
                   .arg(field)
                   .arg(sorted.ms, 0, 'f', 1)
                   .arg(wholeMs, 0, 'f', 1)
                   .arg(wholeMs > 0 ? sorted.ms / wholeMs : 0.0, 0, 'f', 2)
                   .arg(bench::loadAverage());
        batches(QStringLiteral("sorted by ") + field, 10);
    }
}

// The search window's pages loaded whole, without and with typical conditions.
void measurePages()
{
    using namespace dc::deposit;
    const QDateTime now = db::serverNow(acnRAZCharge());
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
}

void run(const QString &label, int lines)
{
    const QString onlyDb = qEnvironmentVariable("DC_BENCH_DB");
    if (!onlyDb.isEmpty() && onlyDb != qEnvironmentVariable("DC_TEST_DB"))
        return;
    test::TestDatabase t;
    QElapsedTimer gen;
    gen.start();
    if (!dc::bench::openVenue(t, label, bench::searchVenueName(lines), out,
                              [lines](const QSqlDatabase &d) { bench::generateSearchVenue(d, lines); }))
        return;
    out << QStringLiteral("%1: %2 deposits, %3 lines, %4 movements (ready in %5 ms), %6\n")
               .arg(label).arg(lines / 5).arg(lines).arg(2 * lines).arg(gen.elapsed()).arg(bench::loadAverage());
    out.flush();

    using namespace dc::deposit;
    if (qEnvironmentVariable("DC_BENCH_ONLY").isEmpty())
        measurePages();
    QStringList goodsSorts = qEnvironmentVariable("DC_BENCH_SORTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (goodsSorts.isEmpty())
        goodsSorts = {QStringLiteral("ClientName"), QStringLiteral("ClientTelephone"), QStringLiteral("EndDate"),
                      QStringLiteral("ConsignationVoucher"), QStringLiteral("WineMaterialName")};
    if (qEnvironmentVariable("DC_BENCH_ONLY") != QLatin1String("goods"))
        measureBatches(t.db(), QStringLiteral("vouchers, no condition, in batches"), voucherSearchBatches({}, 2000),
                       {QStringLiteral("ClientName")}, 3);
    measureBatches(t.db(), QStringLiteral("goods, no condition, in batches"), goodsSearchBatches({}, 2000), goodsSorts, 3);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString scale = qEnvironmentVariable("DC_BENCH_SCALE");
    bench::forEachDatabase(out, [&scale](const QString &name) {
        if (scale != QLatin1String("10"))
            run(name + QStringLiteral(" tenth"), 50000);
        if (scale != QLatin1String("1"))
            run(name, 500000);
    });
    return 0;
}

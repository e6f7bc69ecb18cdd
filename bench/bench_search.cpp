// The deposit search on a big venue: 100,000 deposits over two years with
// 500,000 lines and 1,000,000 movements (take-outs and transfers), five
// cabinet areas, 200 goods and 50 staff (one deposit in a hundred by a staff
// member no longer on the list), a remark on one movement in ten. Measures
// each page of the search window without conditions (as it is loaded at
// every page change and reset) and with typical conditions: milliseconds,
// statements, rows, and the growth of the process's peak memory while the
// grid holds the rows, and the batch mode the window reads them in (first
// rows shown and the batches that follow, beside the same statements read
// raw; a title click on every title that sorts, both ways, beside the list's
// statement sorted by that field and read raw), with the machine's load
// average. SQLite, then PostgreSQL when DC_TEST_PG_HOST names a server. A tenth of the venue runs first; DC_BENCH_SCALE=1 runs only that,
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
#include "database/engine/BatchStatements.h"
#include "database/engine/Dialect.h"
#include "database/engine/ServerClock.h"
#include "database/engine/Sql.h"
#include "deposit/search/ConsignationSearchQueries.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QTableView>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>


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

// The keys of `rows` (RowKind:SourceRowID, the goods rows' own key), from `from` on.
QStringList goodsKeys(const QAbstractItemModel &rows, const DataGrid &grid, int from = 0)
{
    QStringList keys;
    for (int r = from; r < rows.rowCount(); ++r)
        keys << grid.fieldValue(r, QStringLiteral("RowKind")).toString() + QLatin1Char(':')
                    + grid.fieldValue(r, QStringLiteral("SourceRowID")).toString();
    return keys;
}

// The first `limit` rows of the list's own statement sorted by `field` in
// `order`, ties by its keys, read raw: the anchor of a title click (its first
// batch) and what the old sorted copy listed (the whole result in that
// order); their keys.
QStringList sortedAtOnce(const QSqlDatabase &d, const GridBatchQuery &query, const QString &field, Qt::SortOrder order,
                         qint64 limit, double *ms)
{
    const db::BoundSql raw{QStringLiteral("SELECT * FROM (") + query.sql + QStringLiteral(") batched")
                               + db::batchOrderBy(query.orderOf(field, order)) + QStringLiteral(" LIMIT ?"),
                           query.args + QVariantList{limit}};
    QElapsedTimer timer;
    timer.start();
    QSqlQuery q(d);
    q.setForwardOnly(true);
    q.prepare(raw.sql);
    for (const QVariant &a : raw.args)
        q.addBindValue(db::boundValue(a));
    if (!q.exec())
        qWarning("anchor failed: %s", qPrintable(q.lastError().text()));
    QStringList keys;
    const int fields = q.record().count();
    const int kind = q.record().indexOf(QStringLiteral("RowKind"));
    const int source = q.record().indexOf(QStringLiteral("SourceRowID"));
    while (q.next()) {
        for (int i = 0; i < fields; ++i)
            q.value(i);
        keys << q.value(kind).toString() + QLatin1Char(':') + q.value(source).toString();
    }
    *ms = double(timer.nsecsElapsed()) / 1e6;
    return keys;
}

// The search window's batch mode over the same query: the first rows shown
// and the next 30 batches in the list's own order (each after the last row
// read), beside the same statements read raw; then a title click on each
// of `sortFields`, down and up, beside its anchor: the list's own statement
// sorted by that field, its first batch read raw (ORDER BY ... LIMIT); the
// next 10 batches in that order; and whether the click and those batches
// list the rows the anchor's statement lists for as many rows (the sorted
// copy a click kept before listed the whole result in that order).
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
    // The first batch's statements read raw as the session plans them: as
    // batches were read before each had a transaction with its plan setting.
    {
        db::StatementRecorder recorder;
        grid.loadInBatches(query);
        out << QStringLiteral("  %1 first rows as before: %2 ms\n")
                   .arg(QString(), -34)
                   .arg(bench::runRawAsSessionPlans(d, recorder.statements), 0, 'f', 1);
    }
    QAbstractItemModel *rows = grid.view()->model();
    const auto batches = [&](const QString &order, int count) {
        const Figure next = bench::measureGridWithBaseline(grid, count, [&](int) { rows->fetchMore({}); });
        out << QStringLiteral("  %1 %2: next %3 batches %4 ms each (%5), %6 statements each, %7\n")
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
        // A first click sorts down, the next one up.
        for (const Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
            const QString way = order == Qt::DescendingOrder ? QStringLiteral("down") : QStringLiteral("up");
            const Figure click = bench::measure(1, [&](int) { grid.sortByColumn(c); });
            double anchorMs = 0;
            sortedAtOnce(d, query, field, order, query.batchSize, &anchorMs);
            out << QStringLiteral("  %1 title click on %2 %3: first batch %4 ms (anchor: ORDER BY %2 LIMIT %5 read "
                                  "raw %6 ms, x%7), %8 statements, %9, %10\n")
                       .arg(QString(), -34)
                       .arg(field, way)
                       .arg(click.ms, 0, 'f', 1)
                       .arg(query.batchSize)
                       .arg(anchorMs, 0, 'f', 1)
                       .arg(anchorMs > 0 ? click.ms / anchorMs : 0.0, 0, 'f', 2)
                       .arg(click.statements)
                       .arg(query.seeksSortField(field) ? QStringLiteral("along its index") : QStringLiteral("sorted copy"))
                       .arg(bench::loadAverage());
            out.flush();
            batches(QStringLiteral("sorted by %1 %2").arg(field, way), 10);
            double wholeMs = 0;
            const QStringList listed = sortedAtOnce(d, query, field, order, rows->rowCount(), &wholeMs);
            out << QStringLiteral("  %1 its %2 rows as one statement sorting them lists them: %3\n")
                       .arg(QString(), -34)
                       .arg(rows->rowCount())
                       .arg(listed == goodsKeys(*rows, grid) ? QStringLiteral("the same") : QStringLiteral("DIFFERENT"));
            out.flush();
        }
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
        goodsSorts = goodsSearchBatches({}, 2000).seekableSortFields;
    if (qEnvironmentVariable("DC_BENCH_ONLY") != QLatin1String("goods"))
        measureBatches(t.db(), QStringLiteral("vouchers, no condition, in batches"), voucherSearchBatches({}, 2000), {}, 3);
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

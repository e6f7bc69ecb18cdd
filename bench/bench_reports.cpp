// The deposit reports and the payment list on a big venue: 500,000 lines
// (one deposit each) and 1,000,000 movements (a take-out and a transfer per
// line) over two years, 200 goods in 10 categories, 3 storage units, the
// stock documents of the deposits booked into them and of their movements, and
// 150,000 online payments in the last year. Measures each report for the
// last whole month and the last year, and the payment list of the last
// month and year, on SQLite and, when DC_TEST_PG_HOST names a server, on
// PostgreSQL, as the windows run them: the procedure on the grid's reader
// thread and connection while the window waits, its rows then handed to the
// grid. Median milliseconds of 3 runs, of 9 on the tenth below (wall
// clock, and for a report shown whole the processor time of this process
// too: on SQLite the report's own work, whatever else the machine runs)
// beside the same statements read raw
// right after each run (see bench::runRaw) and their ratio, the rows, the
// statements, and the memory the grid's rows hold (kB per row; the peak
// while loading too), with the machine's load average. The statement and
// the balance report also as their windows read them, in batches, and
// sorted by a click on each of their titles (DC_BENCH_SORTS=A,B: those
// only), its first rows beside the same sort read raw; the
// payment list only so, into its window's grid (its first batch, then read
// whole as print and export read it). The balance report read whole as
// print and export read it, on PostgreSQL at a work_mem of 4 MB and 2 MB,
// beside the report's single statement, with the reader's server memory
// (see measureWholeRead).
// Then the in/out report of every goods item over two booking days.
// DC_BENCH_ONLY="summary report,payment list" measures only those;
// DC_BENCH_DB=pg (or sqlite) runs on that database only. A tenth of the
// venue (50,000 lines) is measured first, so that a report whose cost grows
// faster than the data shows; DC_BENCH_SCALE=1 measures only the tenth,
// DC_BENCH_SCALE=10 only the big venue; DC_BENCH_KEEP=folder keeps the
// generated venues for the next run (see bench::openVenue); with both kept
// and measured, the reports that must scale with the data are then run on
// both venues in turn, on each database (see compareScales).
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_reports

#include "BenchSupport.h"
#include "core/grid/DataGrid.h"
#include "database/deposit/reports/DepositReports.h"
#include "database/engine/Connection.h"
#include "database/engine/Migrations.h"
#include "database/engine/ServerClock.h"
#include "database/rooms/payments/PaymentOrders.h"
#include "deposit/reports/ReportQueries.h"
#include "platform/LocalTimeZone.h"
#include "rooms/payments/PaymentListGrid.h"
#include "rooms/payments/PaymentListQueries.h"
#include "support/ServerMemory.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QElapsedTimer>
#include <QHash>

#include <ctime>
#include <sqlite3.h>
#include <functional>
#include <limits>
#include <unistd.h>
#include <QTextStream>

using namespace dc;
using bench::Figure;
using bench::numbers;

namespace {

QTextStream out(stdout);
// The venue measured: the big one, or a tenth of it (see main).
int venueLines = 500000;
int venuePayments = 150000;

// The titles of the statement's and the balance report's grids: a click on
// any of them sorts the list.
const QStringList kStatementTitles{
    QStringLiteral("MaterName"),          QStringLiteral("MaterialUnit"),         QStringLiteral("OperationDatetime"),
    QStringLiteral("TypeName"),           QStringLiteral("MaterialInOutVoucher"), QStringLiteral("InOutNumber"),
    QStringLiteral("StorageName"),        QStringLiteral("ToStorageName"),        QStringLiteral("ClientName"),
    QStringLiteral("Roomname"),           QStringLiteral("DealWithPersonName"),   QStringLiteral("ServeManName"),
    QStringLiteral("consignationVoucher"), QStringLiteral("DetailType"),          QStringLiteral("IsIntType")};
const QStringList kBalanceTitles{
    QStringLiteral("ConsignationVoucher"), QStringLiteral("ClientName"),        QStringLiteral("RoomName"),
    QStringLiteral("DealWithPerson"),      QStringLiteral("ServeManName"),      QStringLiteral("HappenDate"),
    QStringLiteral("MaterName"),           QStringLiteral("MaterialUnit"),      QStringLiteral("CJOperationNumber"),
    QStringLiteral("EndDate"),             QStringLiteral("IfTimeOut"),         QStringLiteral("StorageName"),
    QStringLiteral("ResidualNum"),         QStringLiteral("ResidualTime"),      QStringLiteral("POPHappenDate"),
    QStringLiteral("QJOperationNumber"),   QStringLiteral("GoodsSignName"),     QStringLiteral("POPDealWithPerson"),
    QStringLiteral("POPServeManName"),     QStringLiteral("ToStorageName")};

// The stock documents the counter writes: three deposits in four are
// booked into their unit, most when they are registered, one in four of
// those older than two days two days later (its take-outs before then stay
// out of every unit); each take-out or transfer of a booked deposit after
// its booking, and every transfer, has its own document.
void addStockDocuments(const QSqlDatabase &d)
{
    const db::SqlDialect dia = db::dialect(d);
    const QString later =
        QStringLiteral("c.ConsignationID % 4 = 2 AND c.HappenDate < %1").arg(dia.addDays(dia.now(), QStringLiteral("-2")));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MaterialInOut (MaterialInOutVoucher, InOutType, StorageUnitID, "
                               "OperationDatetime, ConsignationID, Remark) "
                               "SELECT 'A' || c.ConsignationVoucher, 'A', c.StorageUnitID, CASE WHEN %1 THEN %2 ELSE c.HappenDate END, "
                               "c.ConsignationID, CASE WHEN %1 THEN '补录库存' END FROM BL_TBL_Consignation c "
                               "WHERE c.ConsignationID % 4 <> 3")
                    .arg(later, dia.addDays(QStringLiteral("c.HappenDate"), QStringLiteral("2"))));
    db::exec(d, QStringLiteral("UPDATE BL_TBL_Consignation SET MaterialInOutID = (SELECT a.MaterialInOutID "
                               "FROM BL_TBL_MaterialInOut a WHERE a.ConsignationID = BL_TBL_Consignation.ConsignationID "
                               "AND a.InOutType = 'A')"));
    // What each line held at its booking.
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MaterialInOut_Detail (MaterialInOutID, ConsignationDetailID, WineMaterialID, "
                               "StorageUnitID, InOutNumber) "
                               "SELECT h.MaterialInOutID, h.ConsignationDetailID, h.WineMaterialID, h.StorageUnitID, h.Held FROM "
                               "(SELECT a.MaterialInOutID, d.ConsignationDetailID, d.WineMaterialID, a.StorageUnitID, "
                               "d.OperationNumber - COALESCE((SELECT SUM(w.OperationNumber) FROM BL_TBL_Draw_Detail w "
                               "WHERE w.ConsignationDetailID = d.ConsignationDetailID "
                               "AND w.POPHappenDate < a.OperationDatetime), 0) AS Held "
                               "FROM BL_TBL_MaterialInOut a "
                               "JOIN BL_TBL_Consignation_Detail d ON d.ConsignationID = a.ConsignationID "
                               "WHERE a.InOutType = 'A') h WHERE h.Held <> 0"));
    // One event, and one document, per movement.
    db::exec(d, QStringLiteral("UPDATE BL_TBL_Draw_Detail SET POPEventID = DrawDetailID"));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MaterialInOut (MaterialInOutVoucher, InOutType, StorageUnitID, ToStorageUnitID, "
                               "OperationDatetime, ConsignationID, POPEventID) "
                               "SELECT CASE w.GoodsSign WHEN 1 THEN 'F' ELSE 'Q' END || %1, "
                               "CASE w.GoodsSign WHEN 1 THEN 'F' ELSE 'Q' END, "
                               "CASE WHEN a.OperationDatetime <= w.POPHappenDate THEN c.StorageUnitID END, w.ToStorageUnitID, "
                               "w.POPHappenDate, w.ConsignationID, w.POPEventID FROM BL_TBL_Draw_Detail w "
                               "JOIN BL_TBL_Consignation c ON c.ConsignationID = w.ConsignationID "
                               "LEFT JOIN BL_TBL_MaterialInOut a ON a.MaterialInOutID = c.MaterialInOutID "
                               "WHERE w.GoodsSign = 4 OR a.OperationDatetime <= w.POPHappenDate")
                    .arg(dia.dialect == db::Dialect::Postgres ? QStringLiteral("CAST(w.DrawDetailID AS VARCHAR)")
                                                               : QStringLiteral("w.DrawDetailID")));
    db::exec(d, QStringLiteral("UPDATE BL_TBL_Draw_Detail SET MaterialInOutID = (SELECT a.MaterialInOutID "
                               "FROM BL_TBL_MaterialInOut a WHERE a.POPEventID = BL_TBL_Draw_Detail.POPEventID)"));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MaterialInOut_Detail (MaterialInOutID, ConsignationDetailID, DrawDetailID, "
                               "WineMaterialID, StorageUnitID, InOutNumber) "
                               "SELECT w.MaterialInOutID, w.ConsignationDetailID, w.DrawDetailID, w.WineMaterialID, a.StorageUnitID, "
                               "-w.OperationNumber FROM BL_TBL_Draw_Detail w "
                               "JOIN BL_TBL_MaterialInOut a ON a.MaterialInOutID = w.MaterialInOutID WHERE a.StorageUnitID IS NOT NULL "
                               "UNION ALL "
                               "SELECT MaterialInOutID, ConsignationDetailID, DrawDetailID, WineMaterialID, ToStorageUnitID, "
                               "OperationNumber FROM BL_TBL_Draw_Detail WHERE GoodsSign = 4"));
}

// Fills the report keys of every movement with the migration's own statement.
void fillReportKeys(const QSqlDatabase &d)
{
    for (const db::Migration &m : db::availableMigrations(d))
        if (m.version == 52)
            for (const QString &statement : db::splitStatements(m.sql))
                if (statement.startsWith(QLatin1String("UPDATE")))
                    db::exec(d, statement);
}

void generate(const QSqlDatabase &d)
{
    const db::SqlDialect dia = db::dialect(d);
    const bool pg = dia.dialect == db::Dialect::Postgres;
    const QString cat = pg ? QStringLiteral("CAST(g AS VARCHAR)") : QStringLiteral("g");
    bench::beginGeneration(d);
    // The generated rows meet their foreign keys by construction: checking
    // them row by row (millions of checks, most of the generation's time on
    // a busy PostgreSQL server) is left out while they go in, where the
    // server allows it.
    const bool triggersOff = pg && db::scalar(d, QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user")).toBool();
    if (triggersOff)
        db::exec(d, QStringLiteral("SET LOCAL session_replication_role = replica"));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_CabinetArea (AreaName) VALUES ('A区')"));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_ConsignCabinet (CabinetName, AreaID) SELECT 'C' || %1, 1 FROM (%2) n")
                    .arg(cat, numbers(d, 500)));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_StorageUnit (StorageUnitID, StorageName) SELECT g, 'U' || %1 FROM (%2) n")
                    .arg(cat, numbers(d, 3)));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Material_Sort (MaterialSortCode, MaterialSortName) SELECT 'S' || %1, '类' || %1 "
                               "FROM (%2) n").arg(cat, numbers(d, 10)));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MaterialCode (MaterialCode, MaterName, MaterialSortID) "
                               "SELECT 'M' || %1, '酒' || %1, 1 + g % 10 FROM (%2) n").arg(cat, numbers(d, 200)));
    // One deposit a line, spread over the last 730 days and numbered in the
    // order of their time, as a venue's are: a period's rows lie together in
    // every table, where numbers dealt round the days would put each month's
    // on every page of the file.
    const auto daysAgo = [](const QString &deposit) {
        return QStringLiteral("(730 * (%1 - %2) / %1)").arg(venueLines).arg(deposit);
    };
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate, StorageUnitID) "
                               "SELECT 'B' || %1, %2, 1 + g % 3 FROM (%3) n")
                    .arg(cat, dia.addDays(dia.now(), QLatin1Char('-') + daysAgo(QStringLiteral("g"))), numbers(d, venueLines)));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, "
                               "OperationNumber, DrawNumber, StoreNumber, EndDate, GoodsSign, IsInt) "
                               "SELECT g, 1 + g % 200, 1 + g % 500, 2, -1, -0.5, %1, 0, CASE WHEN g % 4 = 0 THEN 1 ELSE 0 END "
                               "FROM (%2) n")
                    .arg(dia.addDays(dia.now(), QStringLiteral("30 - ") + daysAgo(QStringLiteral("g"))), numbers(d, venueLines)));
    // Per line a take-out of 1 and a transfer of 0.5, a few days after it.
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Draw_Detail (ConsignationID, ConsignationDetailID, WineMaterialID, "
                               "CabinetID, OperationNumber, GoodsSign, POPHappenDate, ToStorageUnitID) "
                               "SELECT 1 + (g - 1) / 2, 1 + (g - 1) / 2, 1 + ((g - 1) / 2 + 1) % 200, 1, "
                               "CASE WHEN g % 2 = 0 THEN 0.5 ELSE 1 END, CASE WHEN g % 2 = 0 THEN 4 ELSE 1 END, %1, "
                               "CASE WHEN g % 2 = 0 THEN 1 + g % 3 END FROM (%2) n")
                    .arg(dia.addDays(dia.now(), QLatin1Char('-') + daysAgo(QStringLiteral("(1 + (g - 1) / 2)")) + QStringLiteral(" + g % 5")), numbers(d, 2 * venueLines)));
    addStockDocuments(d);
    // So are the triggers that keep each movement's report keys: the keys
    // are filled as the migration that brought them fills a venue's.
    if (triggersOff)
        fillReportKeys(d);
    // Online payments over the last year, a refund in twenty.
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_AlipayInfo (DealPayNO, DealPayMoney, payType, PayStatus, CreateDatetime, "
                               "PayDatetime, staffID, Applicationtag, BuyerID, tradeNO) "
                               "SELECT 'P' || %1, 100 + g % 50, g % 3, CASE WHEN g % 20 = 0 THEN 3 ELSE 2 END, %2, %2, "
                               "'S' || %3, 1, 'buyer' || %3, 'T' || %1 FROM (%4) n")
                    .arg(cat, dia.addDays(dia.now(), QStringLiteral("-(g % 365)")),
                         pg ? QStringLiteral("CAST(g % 50 AS VARCHAR)") : QStringLiteral("(g % 50)"), numbers(d, venuePayments)));
    bench::endGeneration(d);
}

// True for a measurement DC_BENCH_ONLY asks for (a comma-separated list of
// the starts of measurement names; one ending in "$" is a whole name before
// its period: "balance report$" is the report shown whole, not its batches),
// or for every one without it.
bool chosen(const QString &name)
{
    const QStringList only = qEnvironmentVariable("DC_BENCH_ONLY").split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QString withoutPeriod = name.section(QStringLiteral(", "), 0, 0);
    return only.isEmpty() || std::any_of(only.begin(), only.end(), [&](const QString &o) {
        return o.endsWith(QLatin1Char('$')) ? withoutPeriod == o.chopped(1) : name.startsWith(o);
    });
}

// Milliseconds of processor time this process has used: on SQLite, which
// runs in the process, the work a report costs whatever else the machine
// runs meanwhile.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Median milliseconds of the runs of `work` (3 on the big venue, 9 on its
// tenth, whose figures of tens of milliseconds a busy machine sways most,
// and which the big venue's are compared with), each followed at once by
// its statements read raw (see bench::runRaw): a busy machine weighs on
// both alike, where raw runs after all the measured ones would meet another
// load and warmer caches. `cpuMs`, when given, receives the median
// processor time of the runs.
Figure measureBesideRaw(const QSqlDatabase &d, const std::function<void()> &work, double *cpuMs = nullptr)
{
    QList<double> measured;
    QList<double> cpu;
    QList<double> raw;
    quint64 statements = 0;
    const int runs = venueLines < 500000 ? 9 : 3;
    for (int run = 0; run < runs; ++run) {
        db::StatementRecorder recorder;
        const quint64 before = db::statementsRun();
        const double cpuBefore = processCpuMs();
        QElapsedTimer timer;
        timer.start();
        work();
        measured << double(timer.nsecsElapsed()) / 1e6;
        cpu << processCpuMs() - cpuBefore;
        statements = db::statementsRun() - before;
        raw << bench::runRaw(d, recorder.statements);
    }
    if (cpuMs)
        *cpuMs = bench::median(cpu);
    return Figure{bench::median(measured), statements, bench::median(raw)};
}

// A report's procedure, run on the connection it is given.
using Procedure = std::function<db::ProcResult(const QSqlDatabase &)>;

// A report as its window runs it: the procedure on the grid's reader thread
// and connection while the window waits, then its rows handed to the grid
// (which shares them). The rows shown.
qsizetype show(DataGrid &grid, const Procedure &call)
{
    db::ProcResult r;
    grid.runRead(QStringLiteral("正在查询，请稍候......"), [&](const QSqlDatabase &c, db::ReadJob &) { r = call(c); });
    if (!r.ok())
        out << "  failed: " << r.logText() << "\n";
    grid.setRows(r.rows);
    return r.rows.size();
}

void measureShown(const QSqlDatabase &d, const QString &name, const Procedure &call)
{
    if (!chosen(name))
        return;
    DataGrid grid;
    qsizetype shown = 0;
    double cpuMs = 0;
    const Figure f = measureBesideRaw(
        d,
        [&] {
            grid.setRows({}, {});
            shown = show(grid, call);
        },
        &cpuMs);
    grid.setRows({}, {});
    bench::resetPeak();
    // What SQLite holds itself is not the rows': a report that holds its
    // connection's page cache small lets go of the pages read before it.
    const auto rowsHeap = [] { return bench::heapBytes() - qint64(sqlite3_memory_used()); };
    const qint64 heapBefore = rowsHeap();
    const qint64 rssBefore = bench::memoryKb("VmRSS");
    show(grid, call);
    const double rows = double(std::max<qsizetype>(1, shown));
    const double held = double(rowsHeap() - heapBefore) / 1024;
    const double peak = double(bench::memoryKb("VmHWM") - rssBefore);
    out << QStringLiteral("  %1: %2 ms, processor %9 ms (%3), %4 rows, %5 statements, %6 kB per row held (peak %7), %8\n")
               .arg(name, -34)
               .arg(f.ms, 0, 'f', 1)
               .arg(bench::besideRaw(f.ms, f.rawMs, 1))
               .arg(shown)
               .arg(f.statements)
               .arg(held / rows, 0, 'f', 2)
               .arg(std::max(0.0, peak) / rows, 0, 'f', 2)
               .arg(bench::loadAverage())
               .arg(cpuMs, 0, 'f', 1);
    out.flush();
}

// A list as its window reads it in batches: the first batch shown, then
// every row read for print or export (one consistent read), each beside
// the same statements read raw, with the memory the rows hold.
void measureBatched(const QSqlDatabase &d, const QString &name, const GridBatchQuery &query)
{
    if (!chosen(name))
        return;
    DataGrid grid;
    const Figure first = measureBesideRaw(d, [&] {
        grid.setRows({}, {});
        grid.loadInBatches(query);
    });
    // As the first batch was read before: from the whole statement, planned
    // as the session plans it.
    GridBatchQuery before = query;
    before.rowsFrom = nullptr;
    QList<double> beforeMs;
    for (int run = 0; run < 3; ++run)
        beforeMs << bench::runRawAsSessionPlans(d, {before.batch({}, Qt::AscendingOrder, {}, before.batchSize)});
    out << QStringLiteral("  %1: first batch %2 ms (%3; as before %4 ms), %5\n")
               .arg(name, -34)
               .arg(first.ms, 0, 'f', 1)
               .arg(bench::besideRaw(first.ms, first.rawMs, 1))
               .arg(bench::median(beforeMs), 0, 'f', 1)
               .arg(bench::loadAverage());
    out.flush();
    try {
        const Figure all = measureBesideRaw(d, [&] {
            grid.setRows({}, {});
            grid.loadInBatches(query);
            grid.loadAllRows();
        });
        grid.setRows({}, {});
        bench::resetPeak();
        const qint64 heapBefore = bench::heapBytes();
        grid.loadInBatches(query);
        grid.loadAllRows();
        const double rows = double(std::max(1, grid.rowCount()));
        const double held = double(bench::heapBytes() - heapBefore) / 1024;
        out << QStringLiteral("  %1: every row %2 ms (%3), %4 rows, %5 kB per row held, %6\n")
                   .arg(name, -34)
                   .arg(all.ms, 0, 'f', 1)
                   .arg(bench::besideRaw(all.ms, all.rawMs, 1))
                   .arg(grid.rowCount())
                   .arg(held / rows, 0, 'f', 2)
                   .arg(bench::loadAverage());
    } catch (const db::SqlFailure &f) {
        out << QStringLiteral("  %1: every row failed (%2), %3\n").arg(name, -34).arg(f.databaseError(), bench::loadAverage());
    }
    out.flush();
}

// The balance report of the period read whole as print and export read it
// (its first batch shown, then every row: DataGrid::loadAllRows, timed),
// on PostgreSQL at a work_mem of 4 MB and of 2 MB for the reader's session,
// each on a reader of its own: its time beside the anchor, the report's
// single statement (as its procedure runs it) read raw on the same
// connection right after, and the most memory the reader's server process
// held of its own during the whole read (its peak less the shared memory it
// touched). Median of 3 runs (DC_BENCH_RUNS), the memory the most of them.
void measureWholeRead(const QSqlDatabase &d, const QString &name, const QDateTime &begin, const QDateTime &end)
{
    if (!chosen(name))
        return;
    const bool pg = db::dialectOf(d) == db::Dialect::Postgres;
    QList<db::BoundSql> report;
    {
        db::StatementRecorder recorder;
        if (!db::BL_HV_ResidualCONSIGNATION(d, begin, end).ok())
            out << "  " << name << ": the report failed\n";
        report = recorder.statements;
    }
    const int runs = qEnvironmentVariableIntValue("DC_BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("DC_BENCH_RUNS") : 3;
    for (const QString &workMem : pg ? QStringList{QStringLiteral("4MB"), QStringLiteral("2MB")} : QStringList{QString()}) {
        QList<double> whole;
        QList<double> anchor;
        qint64 ownKb = -1;
        int rows = 0;
        try {
            for (int run = 0; run < runs; ++run) {
                DataGrid grid;
                qint64 backend = 0;
                grid.runRead({}, [&](const QSqlDatabase &c, db::ReadJob &) {
                    if (!pg)
                        return;
                    backend = db::scalar(c, QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
                    db::exec(c, QStringLiteral("SET work_mem = '%1'").arg(workMem));
                });
                grid.loadInBatches(deposit::residualBatches(begin, end));
                QElapsedTimer timer;
                timer.start();
                grid.loadAllRows();
                whole << double(timer.nsecsElapsed()) / 1e6;
                rows = grid.rowCount();
                if (pg)
                    ownKb = std::max(ownKb, test::serverPeakOwnKb(backend));
                grid.setRows({}, {});
                anchor << bench::runRawOnGrid(grid, report);
            }
        } catch (const db::SqlFailure &f) {
            out << QStringLiteral("  %1: failed (%2), %3\n").arg(name, -34).arg(f.databaseError(), bench::loadAverage());
            out.flush();
            continue;
        }
        const QString memory = !pg ? QString()
                               : ownKb < 0 ? QStringLiteral(", the server's memory cannot be read here")
                                           : QStringLiteral(", reader's server process at most %1 MB of its own").arg(ownKb / 1024);
        out << QStringLiteral("  %1: %2%3 ms (anchor the report's statement read raw %4 ms, x%5), %6 rows%7, %8\n")
                   .arg(name, -34)
                   .arg(workMem.isEmpty() ? QString() : QStringLiteral("work_mem %1: ").arg(workMem))
                   .arg(bench::median(whole), 0, 'f', 1)
                   .arg(bench::median(anchor), 0, 'f', 1)
                   .arg(bench::median(whole) / std::max(bench::median(anchor), 0.001), 0, 'f', 2)
                   .arg(rows)
                   .arg(memory)
                   .arg(bench::loadAverage());
        out.flush();
    }
}

// A list read in batches sorted by a title click on each of `sortFields`
// (DC_BENCH_SORTS=A,B: those only), each clicked twice (down, then up): each
// click until its first rows are shown, beside its anchor, the list's own
// statement sorted by that field and read raw for as many rows (ORDER BY ...
// LIMIT), and how it reads (along an index; or from the copy of the list
// kept for its sorts, made by the first such click, the list's first); then
// the next 10 batches of the last field, each beside its statement read raw.
void measureSortedBatches(const QSqlDatabase &d, const QString &name, const GridBatchQuery &query,
                          QStringList sortFields)
{
    if (!chosen(name))
        return;
    const QStringList only = qEnvironmentVariable("DC_BENCH_SORTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!only.isEmpty())
        sortFields = only;
    DataGrid grid;
    QList<GridColumn> columns;
    for (const QString &field : sortFields)
        columns << GridColumn::make(field, field);
    grid.setColumns(columns);
    grid.loadInBatches(query);
    // The list's pages read once before the first click, as the anchors
    // after each click find them.
    if (!sortFields.isEmpty())
        bench::runRaw(d, {query.batch(sortFields.first(), Qt::DescendingOrder, {}, query.batchSize)});
    bool copied = false;
    for (int c = 0; c < sortFields.size(); ++c) {
        const QString &field = sortFields.at(c);
        try {
            const bool seeks = query.seeksSortField(field);
            const QString reads = seeks ? QStringLiteral("along its index")
                                        : copied ? QStringLiteral("from the kept copy")
                                                 : QStringLiteral("copying the list, then from the copy");
            copied = copied || !seeks;
            const Figure down = bench::measure(1, [&](int) { grid.sortByColumn(c); });
            const Figure up = bench::measure(1, [&](int) { grid.sortByColumn(c); });
            const db::BoundSql anchor = query.batch(field, Qt::DescendingOrder, {}, query.batchSize);
            const double anchorMs = bench::runRaw(d, {anchor});
            out << QStringLiteral("  %1: title click on %2 down %3 ms (%4), again up %5 ms (from the kept copy or "
                                  "its index); anchor ORDER BY %2 LIMIT %6 read raw %7 ms (x%8, x%9), %10 rows, %11\n")
                       .arg(name, -34)
                       .arg(field)
                       .arg(down.ms, 0, 'f', 1)
                       .arg(reads)
                       .arg(up.ms, 0, 'f', 1)
                       .arg(query.batchSize)
                       .arg(anchorMs, 0, 'f', 1)
                       .arg(anchorMs > 0 ? down.ms / anchorMs : 0.0, 0, 'f', 2)
                       .arg(anchorMs > 0 ? up.ms / anchorMs : 0.0, 0, 'f', 2)
                       .arg(grid.rowCount())
                       .arg(bench::loadAverage());
        } catch (const db::SqlFailure &f) {
            out << QStringLiteral("  %1: title click on %2 failed (%3), %4\n").arg(name, -34).arg(field, f.databaseError(),
                                                                                                   bench::loadAverage());
        }
        out.flush();
    }
    QAbstractItemModel *rows = grid.view()->model();
    const Figure next = bench::measureGridWithBaseline(grid, 10, [&](int) { rows->fetchMore({}); });
    out << QStringLiteral("  %1: next 10 batches %2 ms each (%3), %4\n")
               .arg(name, -34)
               .arg(next.ms, 0, 'f', 1)
               .arg(bench::besideRaw(next.ms, next.rawMs, 1))
               .arg(bench::loadAverage());
    out.flush();
}

// The payment list as its window reads it, into the window's grid: the
// first batch shown, then every row read again for print or export (the
// list read whole), each beside the same statements read raw right after
// it, median of 5, with the memory the rows hold. Emptying the grid and
// reading the first batch again before each whole read are not timed: the
// raw reading frees nothing and starts from nothing.
void measurePaymentList(const QString &name, const GridBatchQuery &query)
{
    if (!chosen(name))
        return;
    constexpr int kRuns = 5;
    DataGrid grid;
    rooms::SetUpPaymentListGrid(&grid);
    const Figure first = bench::measureGridWithBaseline(grid, kRuns, [&](int) {
        grid.setRows({}, {});
        grid.loadInBatches(query);
    });
    QList<double> whole;
    QList<double> raw;
    for (int i = 0; i < kRuns; ++i) {
        grid.setRows({}, {});
        grid.loadInBatches(query);
        db::StatementRecorder recorder;
        QElapsedTimer timer;
        timer.start();
        grid.loadAllRows();
        whole << double(timer.nsecsElapsed()) / 1e6;
        raw << bench::runRawOnGrid(grid, recorder.statements);
    }
    grid.setRows({}, {});
    bench::resetPeak();
    const qint64 heapBefore = bench::heapBytes();
    grid.loadInBatches(query);
    grid.loadAllRows();
    const int rows = std::max(1, grid.rowCount());
    const double held = double(bench::heapBytes() - heapBefore) / 1024 / rows;
    out << QStringLiteral("  %1: first batch %2 ms (%3); whole %4 ms (%5), %6 rows, %7 kB per row held, %8\n")
               .arg(name, -34)
               .arg(first.ms, 0, 'f', 1)
               .arg(bench::besideRaw(first.ms, first.rawMs, 1))
               .arg(bench::median(whole), 0, 'f', 1)
               .arg(bench::besideRaw(bench::median(whole), bench::median(raw), 1))
               .arg(rows)
               .arg(held, 0, 'f', 2)
               .arg(bench::loadAverage());
    out.flush();
}

void run(const QString &label)
{
    const QString onlyDb = qEnvironmentVariable("DC_BENCH_DB");
    if (!onlyDb.isEmpty() && onlyDb != qEnvironmentVariable("DC_TEST_DB"))
        return;
    test::TestDatabase t;
    // Named for the numbering in time order (see generate): a venue kept
    // under the name before it is numbered round the days.
    if (!bench::openVenue(t, label, QStringLiteral("dcbench_reports_timed_%1").arg(venueLines), out, generate))
        return;
    const QSqlDatabase d = t.db();
    // The anchors read raw here what the windows read on a grid's reader,
    // whose statements have no time limit: neither have theirs.
    if (db::dialectOf(d) == db::Dialect::Postgres)
        db::exec(d, QStringLiteral("SET statement_timeout = 0"));
    if (db::dialectOf(d) == db::Dialect::Sqlite) {
        // The page cache against the file: DC_BENCH_CACHE_MB sets another
        // than the program's default (SqliteCacheMB).
        const int cacheMb = qEnvironmentVariableIntValue("DC_BENCH_CACHE_MB");
        if (cacheMb > 0)
            db::exec(d, QStringLiteral("PRAGMA cache_size = -%1").arg(qint64(cacheMb) * 1024));
        const qint64 fileBytes = db::scalar(d, QStringLiteral("PRAGMA page_count")).toLongLong()
                                 * db::scalar(d, QStringLiteral("PRAGMA page_size")).toLongLong();
        out << label << QStringLiteral(": file %1 MB, page cache %2 MB\n")
                             .arg(fileBytes / (1024 * 1024))
                             .arg(-db::scalar(d, QStringLiteral("PRAGMA cache_size")).toLongLong() / 1024);
    }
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
    for (const Period &p : periods) {
        const QDateTime begin(p.first, QTime(8, 0));
        const QDateTime end(p.last.addDays(1), QTime(8, 0));
        db::ConsignationInOutQuery inOut;
        inOut.BeginTime = p.first;
        inOut.EndTime = p.last;
        inOut.DayStart = QTime(8, 0);
        measureShown(d, QStringLiteral("in/out report, ") + p.name,
                     [&](const QSqlDatabase &c) { return db::BL_HV_GetConsignationInOut(c, inOut); });
        inOut.ShowMaterialCollect = true;
        measureShown(d, QStringLiteral("in/out report collected, ") + p.name,
                     [&](const QSqlDatabase &c) { return db::BL_HV_GetConsignationInOut(c, inOut); });
        db::ConsignCirculateQuery statement;
        statement.BeginDate = begin;
        statement.EndDate = end.addSecs(-1);
        statement.MaterialID = db::KeyFilter::of(7);
        measureShown(d, QStringLiteral("statement of one goods, ") + p.name,
                     [&](const QSqlDatabase &c) { return db::BL_HV_GetConsignCirculate(c, statement); });
        statement.MaterialID = db::KeyFilter::any();
        measureShown(d, QStringLiteral("statement of all goods, ") + p.name,
                     [&](const QSqlDatabase &c) { return db::BL_HV_GetConsignCirculate(c, statement); });
        measureBatched(d, QStringLiteral("statement of all goods in batches, ") + p.name,
                       deposit::circulationBatches(statement));
        measureSortedBatches(d, QStringLiteral("statement sorted, ") + p.name, deposit::circulationBatches(statement),
                             kStatementTitles);
        measureShown(d, QStringLiteral("balance report, ") + p.name,
                     [&](const QSqlDatabase &c) { return db::BL_HV_ResidualCONSIGNATION(c, begin, end); });
        measureBatched(d, QStringLiteral("balance report in batches, ") + p.name, deposit::residualBatches(begin, end));
        measureWholeRead(d, QStringLiteral("balance report read whole, ") + p.name, begin, end);
        measureSortedBatches(d, QStringLiteral("balance report sorted, ") + p.name, deposit::residualBatches(begin, end),
                             kBalanceTitles);
        measureShown(d, QStringLiteral("summary report, ") + p.name,
                     [&](const QSqlDatabase &c) { return db::BL_HV_ConsignationTotal(c, begin, end, db::KeyFilter::any()); });
        measureShown(d, QStringLiteral("summary detail, ") + p.name,
                     [&](const QSqlDatabase &c) { return db::BL_HV_ConsignationDetail(c, begin, end, 7, db::KeyFilter::of(2)); });
        const db::AlipayInfoFilter payments{begin, end, {}, -999, {}, -999};
        measurePaymentList(QStringLiteral("payment list, ") + p.name, rooms::paymentListBatches(d, payments));
    }
    // Two days of the last week, when the deposits of two days before are
    // booked (see addStockDocuments), every goods item shown.
    db::ConsignationInOutQuery bookingDays;
    bookingDays.BeginTime = now.date().addDays(-3);
    bookingDays.EndTime = now.date().addDays(-2);
    bookingDays.DayStart = QTime(8, 0);
    bookingDays.ShowAllMaterial = false;
    measureShown(d, QStringLiteral("in/out report all goods, booking days"),
                 [&](const QSqlDatabase &c) { return db::BL_HV_GetConsignationInOut(c, bookingDays); });
}

// Milliseconds of processor time the PostgreSQL server of `d` has spent
// for it: its backend's own (to the nanosecond), and that of the parallel
// workers the server has ended since it started (its children, counted in
// clock ticks). -1 when the server runs on another machine.
double serverCpuMs(const QSqlDatabase &d)
{
    static QHash<QString, std::pair<qint64, qint64>> processes; // connection -> backend, server
    if (!processes.contains(d.connectionName())) {
        const qint64 backend = db::scalar(d, QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        QFile stat(QStringLiteral("/proc/%1/stat").arg(backend));
        qint64 server = -1;
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray text = stat.readAll();
            // The fields after the command's name in parentheses: state, parent, ...
            server = text.mid(text.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
        }
        processes.insert(d.connectionName(), {backend, server});
    }
    const auto [backend, server] = processes.value(d.connectionName());
    QFile schedstat(QStringLiteral("/proc/%1/schedstat").arg(backend));
    QFile serverStat(QStringLiteral("/proc/%1/stat").arg(server));
    if (server <= 0 || !schedstat.open(QIODevice::ReadOnly) || !serverStat.open(QIODevice::ReadOnly))
        return -1;
    const double backendMs = double(schedstat.readAll().split(' ').value(0).toLongLong()) / 1e6;
    const QByteArray text = serverStat.readAll();
    // From the state on: the children's user and system times are the 14th and 15th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = double(fields.value(13).toLongLong() + fields.value(14).toLongLong());
    return backendMs + ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// The reports whose processor time must grow no faster than the data (the
// in/out report, collected too, the summary, its detail and the statement
// of one goods of the last month, the summary of the last year), on the big
// venue against its tenth, run in turn: 9 pairs, each report on the tenth
// and at once on the big venue, then the same statements read raw likewise.
// A load that changes during the run weighs on both sides of a pair alike,
// where the venues' own sections are measured minutes apart. The processor
// time is this process's on SQLite, which runs in it, and the server's for
// the connection on PostgreSQL (see serverCpuMs). The procedures run on
// this thread, each venue on a connection of its own (a grid's reader reads
// the one database the program is set to). Needs both venues kept
// (DC_BENCH_KEEP) and measured before in this run, which migrates them.
void compareScales(const QString &keep, const QString &label)
{
    const bool pg = label != QLatin1String("SQLite");
    const auto open = [&](int lines) {
        db::ConnectionSettings s;
        const QString name = QStringLiteral("dcbench_reports_timed_%1").arg(lines);
        if (pg) {
            s.driver = QStringLiteral("QPSQL");
            s.host = qEnvironmentVariable("DC_TEST_PG_HOST");
            s.port = qEnvironmentVariable("DC_TEST_PG_PORT", QStringLiteral("5432")).toInt();
            s.user = qEnvironmentVariable("DC_TEST_PG_USER", QStringLiteral("postgres"));
            s.database = name;
        } else {
            s.sqliteFile = QDir(keep).filePath(name + QStringLiteral(".sqlite"));
        }
        QString error;
        const QSqlDatabase d = db::openConnection(QStringLiteral("scale%1%2").arg(label).arg(lines), s, &error);
        if (!error.isEmpty())
            out << "  " << name << ": " << error << "\n";
        return d;
    };
    const QSqlDatabase tenth = open(50000);
    const QSqlDatabase big = open(500000);
    if (!tenth.isOpen() || !big.isOpen())
        return;
    const auto cpuMs = [&](const QSqlDatabase &d) { return pg ? serverCpuMs(d) : processCpuMs(); };
    if (cpuMs(big) < 0) {
        out << label << ": the server's processor time cannot be read here\n";
        return;
    }
    const QDate today = db::serverNow(big).date();
    const QDate thisMonth(today.year(), today.month(), 1);
    db::ConsignationInOutQuery inOut;
    inOut.BeginTime = thisMonth.addMonths(-1);
    inOut.EndTime = thisMonth.addDays(-1);
    inOut.DayStart = QTime(8, 0);
    db::ConsignationInOutQuery collected = inOut;
    collected.ShowMaterialCollect = true;
    const QDateTime monthBegin(thisMonth.addMonths(-1), QTime(8, 0));
    const QDateTime yearBegin(thisMonth.addYears(-1), QTime(8, 0));
    const QDateTime end(thisMonth, QTime(8, 0));
    db::ConsignCirculateQuery statement;
    statement.BeginDate = monthBegin;
    statement.EndDate = end.addSecs(-1);
    statement.MaterialID = db::KeyFilter::of(7);
    const QList<std::pair<QString, Procedure>> reports = {
        {QStringLiteral("in/out report, month"), [&](const QSqlDatabase &d) { return db::BL_HV_GetConsignationInOut(d, inOut); }},
        {QStringLiteral("in/out report collected, month"),
         [&](const QSqlDatabase &d) { return db::BL_HV_GetConsignationInOut(d, collected); }},
        {QStringLiteral("summary report, month"),
         [&](const QSqlDatabase &d) { return db::BL_HV_ConsignationTotal(d, monthBegin, end, db::KeyFilter::any()); }},
        {QStringLiteral("summary detail, month"),
         [&](const QSqlDatabase &d) { return db::BL_HV_ConsignationDetail(d, monthBegin, end, 7, db::KeyFilter::of(2)); }},
        {QStringLiteral("statement of one goods, month"),
         [&](const QSqlDatabase &d) { return db::BL_HV_GetConsignCirculate(d, statement); }},
        {QStringLiteral("summary report, year"),
         [&](const QSqlDatabase &d) { return db::BL_HV_ConsignationTotal(d, yearBegin, end, db::KeyFilter::any()); }}};
    out << label << ", the big venue against its tenth, in turn (processor ms, median of 9 pairs; the big venue's wall clock):\n";
    for (const auto &[name, call] : reports) {
        if (!chosen(name))
            continue;
        QList<double> cpu[2], raw[2], ratio, rawRatio, wall;
        for (int pair = 0; pair < 9; ++pair) {
            double ms[2], rawMs[2];
            for (int side = 0; side < 2; ++side) {
                const QSqlDatabase &d = side ? big : tenth;
                db::StatementRecorder recorder;
                QElapsedTimer timer;
                timer.start();
                const double before = cpuMs(d);
                const db::ProcResult r = call(d);
                ms[side] = cpuMs(d) - before;
                if (side)
                    wall << double(timer.nsecsElapsed()) / 1e6;
                if (!r.ok())
                    out << "  failed: " << r.logText() << "\n";
                const double rawBefore = cpuMs(d);
                bench::runRaw(d, recorder.statements);
                rawMs[side] = cpuMs(d) - rawBefore;
                cpu[side] << ms[side];
                raw[side] << rawMs[side];
            }
            ratio << ms[1] / ms[0];
            rawRatio << rawMs[1] / rawMs[0];
        }
        out << QStringLiteral("  %1: tenth %2, big %3, x%4 (of each pair x%5); raw x%6 (of each pair x%7); big %8 ms, %9\n")
                   .arg(name, -34)
                   .arg(bench::median(cpu[0]), 0, 'f', 1)
                   .arg(bench::median(cpu[1]), 0, 'f', 1)
                   .arg(bench::median(cpu[1]) / bench::median(cpu[0]), 0, 'f', 1)
                   .arg(bench::median(ratio), 0, 'f', 1)
                   .arg(bench::median(raw[1]) / bench::median(raw[0]), 0, 'f', 1)
                   .arg(bench::median(rawRatio), 0, 'f', 1)
                   .arg(bench::median(wall), 0, 'f', 1)
                   .arg(bench::loadAverage());
        out.flush();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    PinLocalTimeZone(); // as the program runs
    QApplication app(argc, argv);
    const QString scale = qEnvironmentVariable("DC_BENCH_SCALE");
    bench::forEachDatabase(out, [&scale](const QString &name) {
        for (const int tenths : {1, 10}) {
            if (!scale.isEmpty() && scale != QString::number(tenths))
                continue;
            venueLines = 50000 * tenths;
            venuePayments = 15000 * tenths;
            run(tenths == 1 ? name + QStringLiteral(" tenth") : name);
        }
    });
    const QString keep = qEnvironmentVariable("DC_BENCH_KEEP");
    if (!keep.isEmpty() && scale.isEmpty())
        bench::forEachDatabase(out, [&keep](const QString &name) {
            const QString onlyDb = qEnvironmentVariable("DC_BENCH_DB");
            if (onlyDb.isEmpty() || onlyDb == qEnvironmentVariable("DC_TEST_DB"))
                compareScales(keep, name);
        });
    return 0;
}

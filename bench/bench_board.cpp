// The cabinet board on a big venue: 5,000 cabinets in 50 areas and 500,000
// deposit lines, most of them history. Measures one board refresh (expiry
// marking and load) and one tile selection on SQLite and, when
// DC_TEST_PG_HOST names a server, on PostgreSQL, with the number of SQL
// statements each runs, and beside each figure the same statements run raw
// on the same connection (the baseline) with the ratio; the first refresh
// also beside its statements run raw on the data as it found them. A small venue (500 cabinets, 50,000 lines) shows
// that the number of statements does not grow with the cabinets.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_board

#include "BenchSupport.h"
#include "database/engine/Dialect.h"
#include "database/engine/Sql.h"
#include "deposit/board/TCabinetBoard.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

using namespace dc;
using bench::Figure;
using bench::numbers;

namespace {

QTextStream out(stdout);

void generate(const QSqlDatabase &d, int cabinets, int lines)
{
    const db::SqlDialect dia = db::dialect(d);
    const bool pg = dia.dialect == db::Dialect::Postgres;
    const QString cat = pg ? QStringLiteral("CAST(g AS VARCHAR)") : QStringLiteral("g");
    bench::beginGeneration(d);
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_CabinetArea (AreaName) SELECT '区' || %1 FROM (%2) n").arg(cat, numbers(d, 50)));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_ConsignCabinet (CabinetName, AreaID) "
                               "SELECT 'C' || %1, 1 + (g - 1) % 50 FROM (%2) n").arg(cat, numbers(d, cabinets)));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Material_Sort (MaterialSortCode, MaterialSortName) VALUES ('01', '红酒')"));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MaterialCode (MaterialCode, MaterName, MaterialSortID) "
                               "SELECT 'M' || %1, '酒' || %1, 1 FROM (%2) n").arg(cat, numbers(d, 200)));
    const int headers = lines / 5;
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate) "
                               "SELECT 'B' || %1, %2 FROM (%3) n")
                    .arg(cat, dia.addDays(dia.now(), QStringLiteral("-(g % 700)")), numbers(d, headers)));
    // One line in 50 is still in deposit, its end date between 30 days ago
    // and 60 days ahead; the others were taken out long ago.
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, "
                               "OperationNumber, DrawNumber, EndDate, GoodsSign) "
                               "SELECT 1 + (g - 1) / 5, 1 + g % 200, 1 + g % %1, 2, "
                               "CASE WHEN g % 50 = 0 THEN 0 ELSE -2 END, "
                               "CASE WHEN g % 50 = 0 THEN %2 ELSE %3 END, "
                               "CASE WHEN g % 50 = 0 THEN 0 ELSE 1 END FROM (%4) n")
                    .arg(cabinets)
                    .arg(dia.addDays(dia.now(), QStringLiteral("(g / 50) % 90 - 30")),
                         dia.addDays(dia.now(), QStringLiteral("-(g % 700)")), numbers(d, lines)));
    bench::endGeneration(d);
}

// The data as generated again: nothing marked expired, every cabinet free,
// the venue's marking never run; and settled, so that each run finds the
// same files (SQLite's write-ahead log checkpointed, PostgreSQL's old row
// versions vacuumed).
void undoMarking(const QSqlDatabase &d)
{
    db::exec(d, QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET GoodsSign = 0 WHERE GoodsSign = 2"));
    db::exec(d, QStringLiteral("UPDATE BL_TBL_ConsignCabinet SET CabinetState = 1 WHERE CabinetState <> 1"));
    db::exec(d, QStringLiteral("UPDATE BL_TBL_ExpiryMarking SET Runs = 0, LastRun = NULL"));
    if (db::dialectOf(d) == db::Dialect::Postgres)
        db::exec(d, QStringLiteral("VACUUM BL_TBL_Consignation_Detail, BL_TBL_ConsignCabinet, BL_TBL_ExpiryMarking"));
    else
        db::exec(d, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

// A venue's first refresh, on a new board, marks what expired before it (a
// month of lines in deposit past their end date, in this data). Its
// statements replayed on the data it has marked find nothing to write and
// only read: that is the first baseline. The second replays them on the
// data as the refresh found it, so that they do its writes. Each of the
// five runs and each replay starts from the data as generated, in turn.
struct FirstRefresh {
    Figure figure;
    double rawUnmarkedMs = 0;
};

FirstRefresh measureFirstRefresh(const QSqlDatabase &d)
{
    QList<double> ms, raw, rawUnmarked;
    FirstRefresh first;
    for (int i = 0; i < 5; ++i) {
        undoMarking(d);
        QList<db::BoundSql> statements;
        {
            deposit::TCabinetBoard board(d);
            board.AutoTaticBoxPanel(QSize(774, 506));
            db::StatementRecorder recorder;
            const quint64 before = db::statementsRun();
            QElapsedTimer timer;
            timer.start();
            board.RefreshBoxStatusExecute(-1, -1);
            ms << double(timer.nsecsElapsed()) / 1e6;
            first.figure.statements = db::statementsRun() - before;
            statements = recorder.statements;
        }
        raw << bench::runRaw(d, statements);
        undoMarking(d);
        rawUnmarked << bench::runRaw(d, statements);
    }
    first.figure.ms = bench::median(ms);
    first.figure.rawMs = bench::median(raw);
    first.rawUnmarkedMs = bench::median(rawUnmarked);
    return first;
}

void run(const QString &label, int cabinets, int lines)
{
    test::TestDatabase t;
    if (!dc::bench::openOrSkip(t, label, out))
        return;
    QElapsedTimer gen;
    gen.start();
    generate(t.db(), cabinets, lines);
    const qint64 genMs = gen.elapsed();

    const FirstRefresh first = measureFirstRefresh(t.db());
    deposit::TCabinetBoard board(t.db());
    board.AutoTaticBoxPanel(QSize(774, 506));
    const Figure refresh = bench::measureWithBaseline(t.db(), 7, [&](int) { board.RefreshBoxStatusExecute(-1, -1); });
    const Figure select = bench::measureWithBaseline(t.db(), 25, [&](int i) { board.PanelSetFocus(i % 25 + 1); });
    out << QStringLiteral("%1: %2 cabinets, %3 lines (generated in %4 ms)\n").arg(label).arg(cabinets).arg(lines).arg(genMs)
        << QStringLiteral("  first refresh    %1 ms, %2 statements (median of 5; %3; on the data it found %4)\n")
               .arg(first.figure.ms, 0, 'f', 1)
               .arg(first.figure.statements)
               .arg(bench::besideRaw(first.figure.ms, first.figure.rawMs, 1),
                    bench::besideRaw(first.figure.ms, first.rawUnmarkedMs, 1))
        << QStringLiteral("  board refresh    %1 ms, %2 statements (median of 7; %3)\n")
               .arg(refresh.ms, 0, 'f', 1).arg(refresh.statements).arg(bench::besideRaw(refresh.ms, refresh.rawMs, 1))
        << QStringLiteral("  tile selection   %1 ms, %2 statements (median of 25; %3)\n")
               .arg(select.ms, 0, 'f', 2).arg(select.statements).arg(bench::besideRaw(select.ms, select.rawMs))
        << "  " << bench::loadAverage() << "\n";
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    bench::forEachDatabase(out, [](const QString &name) {
        run(name + QStringLiteral(" small"), 500, 50000);
        run(name, 5000, 500000);
    });
    return 0;
}

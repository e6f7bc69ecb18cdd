#pragma once

#include "database/engine/Dialect.h"
#include "database/engine/ReaderThread.h"
#include "database/engine/Sql.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QTextStream>

#include <algorithm>

#include <malloc.h>

// What the benchmarks share: generated numbers and timed runs.
namespace dc::bench {

// "SELECT g FROM <1..n>" in the database's own way.
inline QString numbers(const QSqlDatabase &d, int n)
{
    if (db::dialectOf(d) == db::Dialect::Postgres)
        return QStringLiteral("SELECT g FROM generate_series(1, %1) AS s(g)").arg(n);
    return QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) SELECT g FROM s").arg(n);
}

// One cabinet area "A区" with `cabinets` cabinets C1.., and one category
// with `goods` goods items 酒1.. (codes M1..).
inline void addCabinetsAndGoods(const QSqlDatabase &d, int cabinets, int goods)
{
    const QString cat = db::dialectOf(d) == db::Dialect::Postgres ? QStringLiteral("CAST(g AS VARCHAR)") : QStringLiteral("g");
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_CabinetArea (AreaName) VALUES ('A区')"));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_ConsignCabinet (CabinetName, AreaID) SELECT 'C' || %1, 1 FROM (%2) n")
                    .arg(cat, numbers(d, cabinets)));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_Material_Sort (MaterialSortCode, MaterialSortName) VALUES ('01', '红酒')"));
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MaterialCode (MaterialCode, MaterName, MaterialSortID) "
                               "SELECT 'M' || %1, '酒' || %1, 1 FROM (%2) n").arg(cat, numbers(d, goods)));
}

// "load 5.21 4.80 4.10": the machine's load average over 1, 5 and 15
// minutes, printed beside the figures it weighs on.
inline QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("load ?");
    const QStringList parts = QString::fromLatin1(f.readAll()).split(QLatin1Char(' '));
    return QStringLiteral("load ") + parts.mid(0, 3).join(QLatin1Char(' '));
}

// Transactions per second of pgbench running `script` with `clients`
// clients, `perClient` transactions each, on the PostgreSQL database of `d`
// (named by DC_TEST_PG_*): the anchor of a concurrency figure. -1 when
// pgbench is not installed or fails.
inline double pgbenchTps(const QSqlDatabase &d, const QString &script, int clients, int perClient)
{
    const QString pgbench = QStandardPaths::findExecutable(QStringLiteral("pgbench"));
    QTemporaryFile file;
    if (pgbench.isEmpty() || !file.open())
        return -1;
    file.write(script.toUtf8());
    file.flush();
    QProcess p;
    p.start(pgbench, {QStringLiteral("-n"), QStringLiteral("-c"), QString::number(clients), QStringLiteral("-j"),
                      QString::number(clients), QStringLiteral("-t"), QString::number(perClient), QStringLiteral("-f"),
                      file.fileName(), QStringLiteral("-h"), qEnvironmentVariable("DC_TEST_PG_HOST"), QStringLiteral("-p"),
                      qEnvironmentVariable("DC_TEST_PG_PORT", QStringLiteral("5432")), QStringLiteral("-U"),
                      qEnvironmentVariable("DC_TEST_PG_USER", QStringLiteral("postgres")), d.databaseName()});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return -1;
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("tps = ([0-9.]+)")).match(QString::fromLocal8Bit(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// The median of `values`.
inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Generating a venue's data is one transaction (and its statistics): on
// PostgreSQL without the connection's statement time-out, which a busy
// machine would otherwise reach while the millions of rows go in. The
// measured work runs with the program's own session settings.
inline void beginGeneration(const QSqlDatabase &d)
{
    db::exec(d, db::dialect(d).begin());
    if (db::dialectOf(d) == db::Dialect::Postgres)
        db::exec(d, QStringLiteral("SET LOCAL statement_timeout = 0"));
}

inline void endGeneration(const QSqlDatabase &d)
{
    db::exec(d, QStringLiteral("ANALYZE"));
    db::exec(d, QStringLiteral("COMMIT"));
}

// kB of the process: "VmRSS" now, "VmHWM" its peak since resetPeak().
inline qint64 memoryKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression re(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(field)),
                                QRegularExpression::MultilineOption);
    return re.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
}

// Bytes the process's heap holds now (blocks in use, mapped ones too): what
// a piece of work keeps is the difference before and after it, whatever the
// allocator keeps back for later.
inline qint64 heapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
}

inline void resetPeak()
{
    malloc_trim(0); // what was freed goes back, so the peak is the next work's own
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Opens a fresh database for a run, or says on `out` why `label` is skipped.
inline bool openOrSkip(test::TestDatabase &t, const QString &label, QTextStream &out)
{
    QString reason;
    if (t.open(&reason))
        return true;
    out << label << ": skipped (" << reason << ")\n";
    out.flush();
    return false;
}

// Opens the venue `name` that `generate(db)` fills, or says on `out` why
// `label` is skipped. With DC_BENCH_KEEP naming a folder, a venue generated
// by an earlier run is read again instead of generated anew (its dates are
// those of the day it was made): SQLite files in that folder, PostgreSQL
// databases of the same names; delete both when done. A venue whose
// generation did not finish (it is one transaction) holds no deposit and is
// generated again.
template <typename G>
bool openVenue(test::TestDatabase &t, const QString &label, const QString &name, QTextStream &out, G &&generate)
{
    const QString keep = qEnvironmentVariable("DC_BENCH_KEEP");
    QString reason;
    if (!(keep.isEmpty() ? t.open(&reason) : t.openKept(keep, name, &reason))) {
        out << label << ": skipped (" << reason << ")\n";
        out.flush();
        return false;
    }
    if (!keep.isEmpty() && db::scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation")).toLongLong() > 0) {
        out << label << ": the venue kept as " << name << "\n";
        out.flush();
        return true;
    }
    generate(t.db());
    return true;
}

// Runs `work(name)` on SQLite, then on PostgreSQL when DC_TEST_PG_HOST names
// a server (else says on `out` that it is skipped).
template <typename F>
void forEachDatabase(QTextStream &out, F &&work)
{
    qputenv("DC_TEST_DB", "sqlite");
    work(QStringLiteral("SQLite"));
    if (qEnvironmentVariableIsEmpty("DC_TEST_PG_HOST")) {
        out << "PostgreSQL: skipped (set DC_TEST_PG_HOST)\n";
        out.flush();
        return;
    }
    qputenv("DC_TEST_DB", "pg");
    work(QStringLiteral("PostgreSQL"));
}

struct Figure {
    double ms = 0;          // median
    quint64 statements = 0; // of one run
    double rawMs = 0;       // median of the baseline, when measured
};

// The baseline beside a figure: the statements the measured work ran (see
// db::StatementRecorder), run again raw on the same connection: prepared,
// bound, executed and every value of every row read, nothing kept.
// Milliseconds.
inline double runRaw(const QSqlDatabase &d, const QList<db::BoundSql> &statements)
{
    QElapsedTimer timer;
    timer.start();
    for (const db::BoundSql &s : statements) {
        QSqlQuery q(d);
        q.setForwardOnly(true);
        bool ok = false;
        if (s.args.isEmpty()) {
            ok = q.exec(s.sql);
        } else if (q.prepare(s.sql)) {
            for (const QVariant &a : s.args)
                q.addBindValue(db::boundValue(a));
            ok = q.exec();
        }
        if (!ok)
            qWarning("baseline statement failed: %s", qPrintable(s.sql));
        const int fields = q.record().count();
        while (q.next())
            for (int i = 0; i < fields; ++i)
                q.value(i);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// `statements` read raw as the session plans them, without the transaction
// (and its plan setting) a grid reads each batch in on PostgreSQL: the
// batch as it was read before it had one.
inline double runRawAsSessionPlans(const QSqlDatabase &d, QList<db::BoundSql> statements)
{
    statements.removeIf([](const db::BoundSql &s) {
        return s.sql.startsWith(QLatin1String("BEGIN")) || s.sql == QLatin1String("COMMIT");
    });
    return runRaw(d, statements);
}

// "raw 1.23 ms, x1.40": the baseline, and how many times it the figure takes.
inline QString besideRaw(double ms, double rawMs, int decimals = 2)
{
    return QStringLiteral("raw %1 ms, x%2").arg(rawMs, 0, 'f', decimals).arg(rawMs > 0 ? ms / rawMs : 0.0, 0, 'f', 2);
}

// Runs `work(i)` `runs` times.
template <typename F>
Figure measure(int runs, F &&work)
{
    QList<double> times;
    quint64 statements = 0;
    for (int i = 0; i < runs; ++i) {
        const quint64 before = db::statementsRun();
        QElapsedTimer timer;
        timer.start();
        work(i);
        times << double(timer.nsecsElapsed()) / 1e6;
        statements = db::statementsRun() - before;
    }
    std::sort(times.begin(), times.end());
    return Figure{times.at(times.size() / 2), statements};
}

// The same, with the baseline: each run's statements replayed raw by
// `replay` (milliseconds) once all runs are done (the work must leave the
// database as it can run them again, as reads and refreshes do).
template <typename F, typename Replay>
Figure measureWithReplay(int runs, F &&work, Replay &&replay)
{
    QList<QList<db::BoundSql>> ran;
    Figure figure = measure(runs, [&](int i) {
        db::StatementRecorder recorder;
        work(i);
        ran << recorder.statements;
    });
    QList<double> raw;
    for (const QList<db::BoundSql> &statements : ran)
        raw << replay(statements);
    std::sort(raw.begin(), raw.end());
    figure.rawMs = raw.at(raw.size() / 2);
    return figure;
}

// Replayed raw on `d`.
template <typename F>
Figure measureWithBaseline(const QSqlDatabase &d, int runs, F &&work)
{
    return measureWithReplay(runs, std::forward<F>(work),
                             [&d](const QList<db::BoundSql> &statements) { return runRaw(d, statements); });
}

// runRaw on the connection a grid reads on (its reader thread's, which
// holds its sorted copies): the statements of the grid's own reads.
template <typename Grid>
double runRawOnGrid(Grid &grid, const QList<db::BoundSql> &statements)
{
    double ms = 0;
    grid.runRead({}, [&](const QSqlDatabase &d, db::ReadJob &) { ms = runRaw(d, statements); });
    return ms;
}

// measureWithBaseline for work that reads through `grid`.
template <typename Grid, typename F>
Figure measureGridWithBaseline(Grid &grid, int runs, F &&work)
{
    return measureWithReplay(runs, std::forward<F>(work),
                             [&grid](const QList<db::BoundSql> &statements) { return runRawOnGrid(grid, statements); });
}

} // namespace dc::bench

#pragma once

#include "database/engine/Dialect.h"
#include "database/engine/Sql.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QTextStream>

#include <algorithm>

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
// bound, executed and read through, nothing else. Milliseconds.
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
                q.addBindValue(a);
            ok = q.exec();
        }
        if (!ok)
            qWarning("baseline statement failed: %s", qPrintable(s.sql));
        while (q.next()) {
        }
    }
    return double(timer.nsecsElapsed()) / 1e6;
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

// The same, with the baseline: each run's statements replayed raw on `d`
// once all runs are done (the work must leave the database as it can run
// them again, as reads and refreshes do).
template <typename F>
Figure measureWithBaseline(const QSqlDatabase &d, int runs, F &&work)
{
    QList<QList<db::BoundSql>> ran;
    Figure figure = measure(runs, [&](int i) {
        db::StatementRecorder recorder;
        work(i);
        ran << recorder.statements;
    });
    QList<double> raw;
    for (const QList<db::BoundSql> &statements : ran)
        raw << runRaw(d, statements);
    std::sort(raw.begin(), raw.end());
    figure.rawMs = raw.at(raw.size() / 2);
    return figure;
}

} // namespace dc::bench

#pragma once

#include "database/Dialect.h"
#include "database/Sql.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QList>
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

struct Figure {
    double ms = 0;          // median
    quint64 statements = 0; // of one run
};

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

} // namespace dc::bench

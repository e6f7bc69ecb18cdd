#pragma once

#include "database/Sql.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <cstdio>

namespace dc::baseline {

// The baseline beside a figure: the statements the measured work ran (see
// db::StatementRecorder), run again raw on the same connection: prepared,
// bound, executed and read through, nothing else. Milliseconds.
inline double run(const QSqlDatabase &db, const QList<db::BoundSql> &statements)
{
    QElapsedTimer timer;
    timer.start();
    for (const db::BoundSql &s : statements) {
        QSqlQuery q(db);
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
            std::fprintf(stderr, "baseline statement failed: %s\n", qPrintable(s.sql));
        while (q.next()) {
        }
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// "raw 1.23 ms, x1.4": the baseline and how many times it the figure takes.
inline QString beside(double ms, double rawMs, int decimals = 2)
{
    return QStringLiteral("raw %1 ms, x%2").arg(rawMs, 0, 'f', decimals).arg(rawMs > 0 ? ms / rawMs : 0.0, 0, 'f', 2);
}

} // namespace dc::baseline

#include "database/Procedure.h"

#include "database/Dialect.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>

namespace dc::db {

namespace {

void rollback(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("ROLLBACK"));
}

} // namespace

QList<QSqlRecord> readAll(QSqlQuery &q)
{
    QList<QSqlRecord> rows;
    while (q.next())
        rows << q.record();
    return rows;
}

ProcResult runProcedure(const QSqlDatabase &db, const std::function<ProcResult()> &body)
{
    const bool pg = dialectOf(db) == Dialect::Postgres;
    // Serialization failures are retried within a time budget, not a count:
    // on a busy server a burst of workstations on the same rows outlasted
    // twelve tries. The randomised wait keeps the retries from meeting again.
    constexpr qint64 budgetMs = 5000;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int attempt = 1;; ++attempt) {
        try {
            exec(db, pg ? QStringLiteral("BEGIN ISOLATION LEVEL SERIALIZABLE") : QStringLiteral("BEGIN IMMEDIATE"));
            ProcResult r = body();
            if (r.ErrorCode != 0) {
                rollback(db);
                return r;
            }
            exec(db, QStringLiteral("COMMIT"));
            return r;
        } catch (const SqlFailure &f) {
            rollback(db);
            if (f.isSerializationFailure() && elapsed.elapsed() < budgetMs) {
                const int ceiling = std::min(5 + 5 * attempt, 100);
                QThread::msleep(static_cast<unsigned long>(QRandomGenerator::global()->bounded(1, ceiling)));
                continue;
            }
            ProcResult r = ProcResult::refuse(-1, f.databaseError());
            r.failedStatement = f.statement();
            return r;
        }
    }
}

} // namespace dc::db

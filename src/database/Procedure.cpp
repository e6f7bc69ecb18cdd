#include "database/Procedure.h"

#include "database/Dialect.h"

#include <QThread>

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
    constexpr int maxAttempts = 12;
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
            if (f.isSerializationFailure() && attempt < maxAttempts) {
                QThread::msleep(static_cast<unsigned long>(5 * attempt));
                continue;
            }
            ProcResult r = ProcResult::refuse(-1, f.databaseError());
            r.failedStatement = f.statement();
            return r;
        }
    }
}

} // namespace dc::db

/*
 * Runs a procedure body as one transaction, retrying it on contention or on a stale preparation,
 * and turns any remaining database failure into a -1 result that also goes to the failure log. The
 * retry budget and the log are shared by every thread. A body called inside an open transaction
 * runs directly, so its failures reach the outer runner.
 */
#include "database/engine/Procedure.h"

#include "database/engine/Dialect.h"
#include "database/engine/ReaderThread.h"
#include "database/engine/SchemaGuard.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace dc::db {

namespace {

std::atomic<qint64> g_budgetMs{8000};

QMutex g_logLock;
FailureLog g_log;

// "dc::db::ProcResult dc::db::BL_HV_Consignation(const QSqlDatabase&, ...)"
// -> "BL_HV_Consignation"
QString procedureName(const std::source_location &where)
{
    QString name = QString::fromLatin1(where.function_name());
    // Each step trims one layer: first the parameter list, then the return type before the last
    // space, then the namespace qualifier.
    name = name.left(name.indexOf(QLatin1Char('(')));
    name = name.mid(name.lastIndexOf(QLatin1Char(' ')) + 1);
    return name.mid(name.lastIndexOf(QLatin1String("::")) + (name.contains(QLatin1String("::")) ? 2 : 0));
}

ProcResult failure(const SqlFailure &f, const QString &procedure)
{
    // A database failure always answers ErrorCode -1, keeping the statement, the database's text
    // and the native code apart from the operator's message.
    ProcResult r = ProcResult::refuse(-1, failureMessage(f));
    r.failedStatement = f.statement();
    r.databaseError = f.databaseError();
    r.failedCode = f.nativeCode();
    // A read the operator cancelled did not fail: nothing to log.
    if (!ReaderThread::cancelledOnThisThread())
        writeFailureLog(procedure, f.statement(), f.databaseError());
    return r;
}

// Pauses before another try: random within a ceiling that doubles from 4 ms
// to 256 ms, so that workstations that collided do not collide again in step.
class Backoff {
public:
    std::chrono::milliseconds next()
    {
        // bounded(n) gives 0 to n-1, so the first pause is 1 to 4 ms, then up to 8, 16 and so on.
        // Once the ceiling reaches 256 ms it stays there.
        const auto pause = std::chrono::milliseconds(1 + QRandomGenerator::global()->bounded(m_ceilingMs));
        m_ceilingMs = std::min(m_ceilingMs * 2, 256);
        return pause;
    }

private:
    int m_ceilingMs = 4;
};

} // namespace

void setRetryBudget(std::chrono::milliseconds budget)
{
    g_budgetMs = budget.count();
}

std::chrono::milliseconds retryBudget()
{
    return std::chrono::milliseconds(g_budgetMs.load());
}

void setFailureLog(FailureLog log)
{
    QMutexLocker lock(&g_logLock);
    g_log = std::move(log);
}

void writeFailureLog(const QString &source, const QString &statement, const QString &databaseError)
{
    // The log is copied under the lock and called outside it, so a slow log or one that calls
    // setFailureLog holds up no other thread.
    FailureLog log;
    {
        QMutexLocker lock(&g_logLock);
        log = g_log;
    }
    if (log)
        log(source, statement, databaseError);
}

ProcResult databaseFailure(const SqlFailure &f, const QString &procedure)
{
    return failure(f, procedure);
}

namespace {

// The runner's loop; `begin` opens the transaction.
ProcResult runTransaction(const QSqlDatabase &db, const std::function<ProcResult()> &body, const QString &begin,
                          const std::source_location &where)
{
    QElapsedTimer spent;
    spent.start();
    Backoff backoff;
    bool preparedAgain = false;
    for (;;) {
        try {
            const std::optional<int> applied = beginReadingSchema(db, begin);
            TransactionScope transaction(db);
            requireUnchangedSchema(db, applied);
            ProcResult r = body();
            if (r.ok())
                transaction.commit();
            return r;
        } catch (const SqlFailure &f) {
            // A kept statement went stale under a changed table: the work
            // runs once more with it prepared afresh (after the schema was
            // looked at again), whatever the contention budget says.
            if (f.isStalePreparation() && !preparedAgain) {
                // There is only one stale-preparation rerun per call; a second one falls through
                // to the contention check.
                preparedAgain = true;
                continue;
            }
            if (f.isContention()) {
                const std::chrono::milliseconds pause = backoff.next();
                // A pause that would carry the total past the budget is not taken: with 7990 ms
                // spent and a 20 ms pause, 8010 is not below 8000, so the failure is answered.
                if (spent.elapsed() + pause.count() < g_budgetMs.load()) {
                    QThread::msleep(static_cast<unsigned long>(pause.count()));
                    continue;
                }
            }
            return failure(f, procedureName(where));
        }
    }
}

} // namespace

ProcResult runProcedure(const QSqlDatabase &db, const std::function<ProcResult()> &body, Isolation isolation,
                        std::source_location where)
{
    // Here the body runs once, without retries, so a thrown failure reaches the outer runner,
    // which retries the whole outer work.
    if (TransactionScope::isOpenOn(db))
        return body();
    return runTransaction(db, body, dialect(db).begin(isolation), where);
}

ProcResult runKeyedProcedure(const QSqlDatabase &db, const std::function<ProcResult()> &body, std::source_location where)
{
    if (TransactionScope::isOpenOn(db))
        return body();
    QString begin = dialect(db).begin(Isolation::ReadCommitted);
    // SET LOCAL is appended to the begin text and lasts only until this transaction ends.
    if (dialectOf(db) == Dialect::Postgres)
        begin += QStringLiteral("; SET LOCAL plan_cache_mode TO auto");
    return runTransaction(db, body, begin, where);
}

} // namespace dc::db

#pragma once

#include "database/engine/ResultRows.h"
#include "database/engine/Dialect.h"
#include "database/engine/FailureWords.h"
#include "database/engine/Sql.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <source_location>

namespace dc::db {

// What a stored procedure gives back: ErrorCode 0 = done; otherwise
// ErrorMessage says why, in words the operator can be shown unchanged.
// Outputs and result rows as the procedure defines them.
struct ProcResult {
    int ErrorCode = 0;
    QString ErrorMessage;
    QVariantMap outputs;
    ResultRows rows;
    // Set when the failure came from the database rather than a rule
    // (ErrorCode -1): the failing statement with its placeholders and the
    // database's own text, for the error log, and its code.
    QString failedStatement;
    QString databaseError;
    QString failedCode;

    bool ok() const { return ErrorCode == 0; }
    // The text an error log keeps: the database's own one when there is one.
    const QString &logText() const { return databaseError.isEmpty() ? ErrorMessage : databaseError; }
    // The database's failure again, of the same kind, for work that hands it
    // on as thrown.
    SqlFailure asFailure() const { return SqlFailure(failedStatement, logText(), failedCode); }
    static ProcResult refuse(int code, const QString &message)
    {
        ProcResult r;
        r.ErrorCode = code;
        r.ErrorMessage = message;
        return r;
    }
};

// Runs `body` as one transaction (SQLite: BEGIN IMMEDIATE). A body that
// returns a refusal (ErrorCode != 0) is rolled back. Contention (deadlock,
// serialization failure, a lock wait past the connection's lock_timeout, a
// busy SQLite file) is retried after a randomised, growing pause for as long
// as the retry budget lasts; any other SqlFailure, or contention that
// outlasts the budget, is rolled back and answered with ErrorCode -1, the
// house's words in ErrorMessage and the database's text in databaseError,
// and reported to the failure log. A statement whose kept preparation went
// stale (SqlFailure::isStalePreparation) runs the work once more, outside
// the budget. Before the body runs, a database whose schema is no longer
// the program's is refused (SchemaGuard.h): ErrorCode -1 with the start-up's
// words, nothing written; a migration never commits while the body runs (it
// waits for the transaction, or the transaction for it). Called inside
// another procedure's transaction on
// the same connection, `body` joins that transaction.
ProcResult runProcedure(const QSqlDatabase &db, const std::function<ProcResult()> &body,
                        Isolation isolation = Isolation::ReadCommitted,
                        std::source_location where = std::source_location::current());

// runProcedure (read committed) for work whose every statement finds its
// rows by key, as a deposit's save does: on PostgreSQL its kept statements
// may keep one plan across runs for this transaction (plan_cache_mode auto;
// the connection otherwise plans each run for its own values), which spares
// planning each save anew.
ProcResult runKeyedProcedure(const QSqlDatabase &db, const std::function<ProcResult()> &body,
                             std::source_location where = std::source_location::current());

// The answer to a database failure outside the runner: ErrorCode -1 as
// above, reported to the failure log under `procedure`.
ProcResult databaseFailure(const SqlFailure &f, const QString &procedure);

// How long the runner keeps retrying contended work (default 8 seconds).
void setRetryBudget(std::chrono::milliseconds budget);
std::chrono::milliseconds retryBudget();

// Where database failures of procedures are reported (the error log of the
// program; nothing until one is set). Called from any thread.
using FailureLog = std::function<void(const QString &procedure, const QString &statement, const QString &databaseError)>;
void setFailureLog(FailureLog log);
// Writes to that log: also what the database layer met and worked around
// (`statement` then says what was done instead).
void writeFailureLog(const QString &source, const QString &statement, const QString &databaseError = {});

} // namespace dc::db

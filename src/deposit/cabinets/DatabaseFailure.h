#pragma once

#include "database/Procedure.h"
#include "database/Sql.h"

namespace dc::deposit {

// Logs a database failure (statement and the database's own text) and tells
// the operator in the house's words; the window stays as it was.
void reportDatabaseFailure(const db::SqlFailure &failure, const QString &source);

// True when a procedure's result is a failure of the database rather than
// a refusal by one of its rules.
inline bool isDatabaseFailure(const db::ProcResult &result)
{
    return !result.ok() && (result.ErrorCode == -1 || !result.failedStatement.isEmpty());
}

// Shows why a procedure refused: its own message for a rule, the house's
// words (and a log entry) for a failure of the database.
void showRefusal(const db::ProcResult &result, const QString &source);

} // namespace dc::deposit

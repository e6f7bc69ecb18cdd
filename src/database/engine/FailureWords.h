#pragma once

#include "database/engine/Sql.h"

#include <QString>

namespace dc::db {

// What the operator reads about a failure of the database: one wording per
// kind, the same whether a window met the failure through its guard or as a
// procedure's ErrorCode -1. Never the database's own text: that goes to the
// error log.
enum class FailureKind {
    Unreachable, // the server cannot be reached or the connection was lost
    Contended,   // another workstation holds the rows
    Exists,      // a UNIQUE key refused the row: the record exists already
    Other,       // anything else: the error log has the details
};

FailureKind failureKind(const SqlFailure &failure);

// Plain words for a kind, for a window that leads in with its own words.
QString failureWords(FailureKind kind);

// "数据库操作失败：" followed by the words.
QString failureMessage(FailureKind kind);
// The operator's text for one failure: failureMessage of its kind, or for a
// schema no longer the program's the start-up's words (SchemaGuard.h).
QString failureMessage(const SqlFailure &failure);

} // namespace dc::db

#pragma once

#include "database/engine/Procedure.h"

#include <functional>

namespace dc::db {

// Runs a read that is not a transaction: a database failure answers
// ErrorCode -1 in the house's words, the database's own text going to the
// failure log under `procedure`.
inline ProcResult guardedRead(const QString &procedure, const std::function<ProcResult()> &read)
{
    try {
        return read();
    } catch (const SqlFailure &f) {
        return databaseFailure(f, procedure);
    }
}

} // namespace dc::db

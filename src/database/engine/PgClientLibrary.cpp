/*
 * Loads the PostgreSQL client library at run time and looks up four functions, handing out a table
 * of them that is built once.
 */
#include "database/engine/PgClientLibrary.h"

#include <QLibrary>

namespace dc::db {

namespace {

PgClientLibrary resolve()
{
    QLibrary library(QStringLiteral("pq"), 5);
    PgClientLibrary calls;
    if (!library.load())
        return calls;
    calls.getCancel = reinterpret_cast<decltype(calls.getCancel)>(library.resolve("PQgetCancel"));
    calls.cancel = reinterpret_cast<decltype(calls.cancel)>(library.resolve("PQcancel"));
    calls.freeCancel = reinterpret_cast<decltype(calls.freeCancel)>(library.resolve("PQfreeCancel"));
    calls.transactionStatus = reinterpret_cast<decltype(calls.transactionStatus)>(library.resolve("PQtransactionStatus"));
    // All or nothing: one missing symbol leaves every pointer null, so loaded() is false.
    return calls.loaded() ? calls : PgClientLibrary{};
}

} // namespace

const PgClientLibrary &pgClientLibrary()
{
    static const PgClientLibrary calls = resolve();
    return calls;
}

} // namespace dc::db

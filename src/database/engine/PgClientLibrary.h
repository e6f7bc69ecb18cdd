#pragma once

#include <libpq-fe.h>

namespace dc::db {

// The few calls of PostgreSQL's client library the engine makes itself
// (cancelling a read, asking whether a transaction is open), taken from the
// library the PostgreSQL driver loaded with its first connection. The
// program does not link the library: a venue on SQLite never loads it, and
// no workstation pays for loading it (and the libraries it needs) before its
// first window shows. Only a connection of that driver has a PGconn, so the
// calls are there whenever there is one to call them with; null otherwise.
struct PgClientLibrary {
    PGcancel *(*getCancel)(PGconn *) = nullptr;
    int (*cancel)(PGcancel *, char *, int) = nullptr;
    void (*freeCancel)(PGcancel *) = nullptr;
    PGTransactionStatusType (*transactionStatus)(const PGconn *) = nullptr;

    bool loaded() const { return getCancel && cancel && freeCancel && transactionStatus; }
};

// Resolved once, on first use (any thread).
const PgClientLibrary &pgClientLibrary();

} // namespace dc::db

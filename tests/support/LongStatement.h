#pragma once

#include "database/engine/Dialect.h"
#include "database/engine/Sql.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace dc::test {

// One statement that keeps the database busy for about ten seconds unless
// it is cancelled: PostgreSQL sleeps on the server, SQLite counts (longer
// on a busy machine).
inline QString tenSecondStatement(const QSqlDatabase &db)
{
    if (db::dialectOf(db) == db::Dialect::Postgres)
        return QStringLiteral("SELECT pg_sleep(10)");
    return QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 150000000) "
                          "SELECT COUNT(*) FROM c");
}

// The code a statement the database cancelled ends with: PostgreSQL's
// SQLSTATE for a cancel request, SQLite's result code for an interrupt.
inline QString cancelledStatementCode(const QSqlDatabase &db)
{
    return db::dialectOf(db) == db::Dialect::Postgres ? QStringLiteral("57014") : QStringLiteral("9");
}

// PostgreSQL: the server backend of `db`'s session, asked on that session.
inline int serverBackend(const QSqlDatabase &db)
{
    if (db::dialectOf(db) != db::Dialect::Postgres)
        return 0;
    QSqlQuery q = db::exec(db, QStringLiteral("SELECT pg_backend_pid()"));
    return q.next() ? q.value(0).toInt() : 0;
}

// PostgreSQL: whether the backend `pid` runs a statement now, as the
// server's activity view shows it, asked on `db` (another session).
inline bool runsOnServer(const QSqlDatabase &db, int pid)
{
    QSqlQuery q = db::exec(db, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ? AND state = 'active'"),
                           {pid});
    return q.next() && q.value(0).toInt() > 0;
}

// How long the server may take, after a cancel reached it, to end the
// statement it stopped: milliseconds on an idle machine, seconds when the
// server is busy with other sessions' work (a cancelled copy waits for its
// parallel workers to end). A cancel that never reached the server leaves
// the tests' statements running for minutes.
constexpr int kCancelTakenWithinMs = 10000;

// PostgreSQL: how many other sessions of `db`'s database run a statement
// now (a test's grids read on sessions of their own), asked on `db`. The
// activity view shows a prepared statement as its EXECUTE, without the
// text it was prepared from: a test cannot tell its statements by a
// table's name.
inline int othersRunningOnServer(const QSqlDatabase &db)
{
    QSqlQuery q = db::exec(db, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE state = 'active' "
                                              "AND datname = current_database() AND backend_type = 'client backend' "
                                              "AND pid <> pg_backend_pid()"));
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace dc::test

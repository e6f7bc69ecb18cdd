#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace dc::db {

enum class Dialect { Sqlite, Postgres };

// How a transaction sees what other workstations change, on PostgreSQL
// (SQLite's BEGIN IMMEDIATE runs writers one at a time anyway).
// ReadCommitted is for work that locks the rows it changes and makes its
// checks on the locked rows, so conflicting work queues behind the other.
// Serializable is for the few rules that rest on rows no lock can cover (no
// other row holds this value); a conflict is then retried.
enum class Isolation { ReadCommitted, Serializable };

Dialect dialectOf(const QSqlDatabase &db);

// The few pieces of SQL that differ between the two databases. Everything
// else is written once in portable SQL.
struct SqlDialect {
    Dialect dialect;

    // Starts a transaction. SQLite takes the write lock at once (BEGIN
    // IMMEDIATE), so two writers queue instead of failing when the second
    // one would upgrade its read lock.
    QString begin(Isolation isolation = Isolation::ReadCommitted) const;

    // The database server's current time, to the second: the business clock.
    QString now() const;
    // Today's date on the server.
    QString today() const;
    // `expr` moved by `daysExpr` days (both SQL expressions).
    QString addDays(const QString &expr, const QString &daysExpr) const;
    // A timestamp expression reduced to its date.
    QString dateOf(const QString &expr) const;
    // The whole days from the date `from` to the date `to` (both SQL date
    // expressions, as dateOf gives them); negative when `to` comes first.
    QString daysBetween(const QString &from, const QString &to) const;
    // Whole minutes from `from` to `to` (timestamp expressions, `from` not
    // after `to`), rounded down, as an integer.
    QString minutesBetween(const QString &from, const QString &to) const;
    // Appended to a SELECT: locks the rows it reads (of table `alias` only,
    // when given) until the transaction ends; waits for a row another
    // transaction holds and then reads the row as that one left it.
    // Nothing on SQLite, where BEGIN IMMEDIATE keeps every other writer out.
    QString forUpdate(const QString &alias = {}) const;
    // The statements that begin work no two transactions may do at once:
    // the transaction waits, up to 50 seconds, until no other that ran them
    // with the same `workKey` (a constant of the code) is running, and keeps
    // others waiting to its end. The wait is within the server's 60 s limit
    // for a statement. Its later statements wait for a row as any other's
    // do (kLockWait). Nothing on SQLite, whose BEGIN IMMEDIATE runs one
    // writer at a time anyway.
    QStringList workAlone(int workKey) const;
    // Starts a transaction that only reads and sees the database as it was
    // at its first read throughout, whatever other workstations commit
    // meanwhile (PostgreSQL: REPEATABLE READ; SQLite: a deferred BEGIN,
    // whose read keeps one state of the file until the transaction ends).
    QString beginSnapshotRead() const;
    // A statement answering a fresh id of `table`'s generated key `column`
    // (names from code, never outside text), for a row the same transaction
    // then inserts with that id: its children can then be written with the
    // key at once instead of being updated afterwards. PostgreSQL takes it
    // from the key's sequence (a rollback leaves a gap); SQLite, one writer
    // at a time, answers the next id, which the insert then uses up.
    QString reserveId(const QString &table, const QString &column) const;
    // The condition "`column` matches the bound pattern" of every search
    // typed by the operator, the same on both databases: Latin letters A-Z
    // match in either case, every other character only itself, and the
    // pattern's escaped %, _ and backslash match literally. The pattern comes
    // from likeContains() or likeStartsWith() (Sql.h), which fold the case.
    QString likeText(const QString &column) const;
    // A table of the texts in one bound JSON array of strings, one row per
    // element: `value` the text, `ord` its place in the array. A list of any
    // length binds as one value (the SQLite driver's cost grows with the
    // square of a statement's bound values).
    QString jsonTexts() const;
    // The condition "`column` is one of the whole numbers of one bound JSON
    // array", which the database reads by the column's index (on PostgreSQL
    // a table of the array's elements would be joined to the rest of the
    // statement's tables as one of them, and a view of many joins is then
    // read whole before the join).
    QString inJsonIntegers(const QString &column) const;
    // The condition "`column` holds a value" as a range a planner reads along
    // an index of it. SQLite walks no index for IS NOT NULL where the index
    // is on an expression or its table is one of a join's, and sorts the
    // whole result instead; every value it keeps but a blob is less than any
    // blob, and a null is less than nothing.
    QString holdsValue(const QString &column) const;
    // Replaces the migration tokens ({{ID}}, {{DATETIME}}, {{DATE}}, {{BLOB}}, {{NOW}},
    // {{MINUTES_SINCE(column)}})
    QString expandTokens(const QString &sql) const;
};

SqlDialect dialect(const QSqlDatabase &db);

} // namespace dc::db

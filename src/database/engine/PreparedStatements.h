#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <memory>

namespace dc::db {

// A statement with bound values, prepared once per connection and text and
// kept for the next run: a fresh query costs PostgreSQL three round trips
// (prepare, execute and, when the query goes, free), a kept one a single
// execute, and SQLite the compiling of the statement.
//
// A kept statement is lent to one caller at a time: while a caller still
// holds the query of a run (reading its rows, or nested work running the
// same text), the same text gets a fresh statement of its own. What the
// caller did not read is finished when its last copy of the query goes.
// The statements belong to the thread that runs them, as the connection
// does.
struct PreparedStatement {
    QSqlQuery query;
    bool prepared = false;
    bool lent = false;
};

// The statement to run `sql` on `db`, lent to the caller: the kept one when
// it is free, otherwise a fresh one (kept when the text has none yet). A
// text whose result columns come from a `*` is never kept: its columns
// follow the tables'. On SQLite the schema is looked at first, and kept
// statements are lent only while it is unchanged (SchemaGuard.h), which may
// throw SqlFailure.
std::shared_ptr<PreparedStatement> borrowStatement(const QSqlDatabase &db, const QString &sql);

// The query the caller reads a run of `statement` through; the statement is
// free again when the last copy of it goes.
QSqlQuery lendResult(std::shared_ptr<PreparedStatement> statement);

// Gives `statement` back without a result (its run failed); a statement the
// connection can no longer run (`usable` false) is dropped instead.
void returnStatement(const QSqlDatabase &db, const QString &sql, const std::shared_ptr<PreparedStatement> &statement,
                     bool usable);

// Forgets every statement kept for `db`'s connection before it is closed or
// opened again: the next session knows none of them. Statements a caller
// still reads are finished as well, on the old session, so that letting
// their results go later sends nothing on the next one.
void forgetStatements(const QSqlDatabase &db);

// Drops the statements kept for `db`'s connection that no caller holds, to
// be prepared afresh at their next run (the session forgot or outgrew them).
void dropKeptStatements(const QSqlDatabase &db);

// SQLite: whether the schema is still the one the kept statements of `db`'s
// connection were prepared under (PRAGMA schema_version, which every
// connection to the file moves). When it is not, they are dropped and the
// caller decides whether the new schema may be used (SchemaGuard.h).
bool sqliteSchemaUnchanged(const QSqlDatabase &db);
// SQLite: the schema as it stands now is the one to prepare under.
void acceptSqliteSchema(const QSqlDatabase &db);

// How many statements are kept for `db`'s connection on this thread.
int keptStatements(const QSqlDatabase &db);

} // namespace dc::db

#pragma once

#include "database/engine/Migrations.h"
#include "database/engine/Sql.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace dc::db {

// A running program works on the schema it was built for and started on.
// When another workstation migrates the database under it (or an older
// copy is restored), its statements would read and write through a schema
// it does not know: it stops instead, at its next database action, the way
// start-up stops on such a database.

// The start-up's words for a schema other than the program's; empty when
// the schema fits.
QString schemaMismatchMessage(const SchemaCheck &schema);

// The failure of a database whose schema is no longer the program's: its
// database text is the message the operator reads (schemaMismatchMessage).
SqlFailure schemaChanged(const SchemaCheck &schema);
bool isSchemaChange(const SqlFailure &failure);

// Throws schemaChanged() when the database's schema version is not the
// program's. On SQLite the version is read only when the file's schema
// cookie moved since the connection last looked (a column added by another
// connection moves it), and the kept statements are prepared again; on
// PostgreSQL it is read each time. Runs nothing that counts as a statement.
void requireUnchangedSchema(const QSqlDatabase &db);

// A procedure and a migration never run at once: a procedure's transaction
// holds the schema as it found it until it ends, and a migration's takes the
// schema for itself before it changes anything, so each waits for the other
// to end. SQLite's BEGIN IMMEDIATE already lets one writer in at a time; on
// PostgreSQL the procedure shares a lock on schema_version that the
// migration takes alone.

// Opens a procedure's transaction with `begin` (its BEGIN and any settings
// local to it). On PostgreSQL the schema is held from here on and the newest
// migration applied is read in the same message, so the check that follows
// costs no round trip of its own: its version, or -1 when it could not be
// read. A migration running meanwhile is waited for and its version read.
// On SQLite nothing more is read (std::nullopt): the file's schema cookie is
// looked at first.
std::optional<int> beginReadingSchema(const QSqlDatabase &db, const QString &begin);

// Opens a migration's transaction, once every procedure running has ended;
// until it ends, no procedure begins.
void beginChangingSchema(const QSqlDatabase &db);

// In a migration's transaction: makes the programs running on the database
// look at its version again. SQLite's schema cookie, which they look at
// first, moves with a change of a table but not with a migration of rows
// only; PostgreSQL's version is read each time anyway.
void markSchemaChanged(const QSqlDatabase &db);

// requireUnchangedSchema with the version beginReadingSchema read, if any.
void requireUnchangedSchema(const QSqlDatabase &db, std::optional<int> applied);

// After this connection changed the schema itself (a migration): what it
// stands at now is the one to prepare under.
void acceptOwnSchemaChange(const QSqlDatabase &db);

} // namespace dc::db

#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <limits>

namespace dc::db {

// Migrations are files `migrations/NNNN_name.sql` written once for both
// databases with the dialect tokens of SqlDialect::expandTokens. Where the two
// differ more, the statements only one database has go in `NNNN_name.sqlite.sql`
// or `NNNN_name.pg.sql`, run after the common file. Statements end with ';' at the end of a line; a trigger body
// (CREATE TRIGGER ... END;) and a $$-quoted body count as one statement.
//
// A migration runs over whatever a venue's database already holds. Each one
// is a single transaction (DDL included, on both databases), so a failure
// half-way leaves nothing of it behind and it runs again once the cause is
// mended. Seed rows go into a table an earlier migration made only where they
// are missing, in the one form both databases share:
//   INSERT INTO t (...) VALUES (...) ON CONFLICT (key) DO NOTHING;
// (an INSERT ... SELECT needs a WHERE clause before ON CONFLICT on SQLite.)
// A file a venue has already applied is never changed in its effect on a
// new database.
struct Migration {
    int version = 0;
    QString name;
    QString sql; // expanded for the dialect
};

QList<Migration> availableMigrations(const QSqlDatabase &db);
QStringList splitStatements(const QString &sql);

// Applies every migration newer than the recorded version, up to `upTo`,
// each in its own transaction, and records it in schema_version. Returns the
// number applied. Throws SqlFailure when a statement fails (that migration is
// rolled back; the ones before it stay).
int migrate(const QSqlDatabase &db, int upTo = std::numeric_limits<int>::max());
// One migration in its own transaction, recorded in schema_version. It
// begins once no procedure runs on the database, and none begins until it
// ends (SchemaGuard.h). Throws SqlFailure as migrate does.
void applyMigration(const QSqlDatabase &db, const Migration &migration);
// The newest migration applied; 0 for a database without schema. Reads only.
int schemaVersion(const QSqlDatabase &db);
// The newest migration this program carries: the schema it is built for.
int programSchemaVersion();

// How a database's schema stands to the program's.
struct SchemaCheck {
    int database = 0;
    int program = 0;
    bool older() const { return database < program; }
    bool newer() const { return database > program; }
};
// Reads only. Throws SqlFailure when the version cannot be read.
SchemaCheck checkSchema(const QSqlDatabase &db);

} // namespace dc::db

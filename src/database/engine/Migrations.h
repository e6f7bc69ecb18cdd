#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace dc::db {

// Migrations are files `migrations/NNNN_name.sql` written once for both
// databases with the dialect tokens of SqlDialect::expandTokens. Where the two
// differ more, the statements only one database has go in `NNNN_name.sqlite.sql`
// or `NNNN_name.pg.sql`, run after the common file. Statements end with ';' at the end of a line; a trigger body
// (CREATE TRIGGER ... END;) and a $$-quoted body count as one statement.
struct Migration {
    int version = 0;
    QString name;
    QString sql; // expanded for the dialect
};

QList<Migration> availableMigrations(const QSqlDatabase &db);
QStringList splitStatements(const QString &sql);

// Applies every migration newer than the recorded version, each in its own
// transaction, and records it in schema_version. Returns the number applied.
// Throws SqlFailure when a statement fails (that migration is rolled back).
int migrate(const QSqlDatabase &db);
int schemaVersion(const QSqlDatabase &db);

} // namespace dc::db

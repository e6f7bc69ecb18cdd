#pragma once

#include <QSqlDatabase>
#include <QString>

namespace dc::db {

enum class Dialect { Sqlite, Postgres };

Dialect dialectOf(const QSqlDatabase &db);

// The few pieces of SQL that differ between the two databases. Everything
// else is written once in portable SQL.
struct SqlDialect {
    Dialect dialect;

    // The database server's current time, to the second: the business clock.
    QString now() const;
    // Today's date on the server.
    QString today() const;
    // `expr` moved by `daysExpr` days (both SQL expressions).
    QString addDays(const QString &expr, const QString &daysExpr) const;
    // A timestamp expression reduced to its date.
    QString dateOf(const QString &expr) const;
    // Replaces the migration tokens ({{ID}}, {{DATETIME}}, {{DATE}}, {{BLOB}}, {{NOW}})
    QString expandTokens(const QString &sql) const;
};

SqlDialect dialect(const QSqlDatabase &db);

} // namespace dc::db

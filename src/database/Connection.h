#pragma once

#include <QSqlDatabase>
#include <QString>

namespace dc::db {

// Where the database lives. SQLite needs only the file; PostgreSQL the rest.
struct ConnectionSettings {
    QString driver = QStringLiteral("QSQLITE"); // QSQLITE or QPSQL
    QString sqliteFile;
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;
};

// Opens (or reopens) the named connection. Returns an invalid-but-named
// connection on failure; `error` then holds the database's own text.
QSqlDatabase openConnection(const QString &name, const ConnectionSettings &settings, QString *error = nullptr);

// A second connection to the same database, for another thread.
QSqlDatabase cloneConnection(const QSqlDatabase &source, const QString &name, QString *error = nullptr);

} // namespace dc::db

#pragma once

#include <QSqlDatabase>
#include <QString>

#include <chrono>

namespace dc::db {

inline constexpr int kDefaultSqliteCacheMiB = 256;

// How long one statement may run on PostgreSQL before the server stops it:
// a write stuck there gives up rather than holding up the counter. The
// connection of a reader thread (cloneReaderConnection) has no such limit:
// the operator waiting on its read stops it.
inline constexpr std::chrono::milliseconds kStatementTimeLimit{60000};

// How long a statement on PostgreSQL waits for a row another transaction
// holds before it gives up; the procedure runner tries the work again.
inline constexpr std::chrono::milliseconds kLockWait{3000};

// Where the database lives. SQLite needs only the file; PostgreSQL the rest.
struct ConnectionSettings {
    QString driver = QStringLiteral("QSQLITE"); // QSQLITE or QPSQL
    QString sqliteFile;
    // A missing SQLite file is a connection failure, unless the caller is
    // the one meant to create the database (depositdb, test fixtures).
    bool createSqliteFile = false;
    // Most memory SQLite keeps of the file's pages per connection: the
    // reports of a year read a venue's whole file, and re-read from the disk
    // what the cache cannot hold. Taken only as pages are read.
    int sqliteCacheMiB = kDefaultSqliteCacheMiB;
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;
    // The program keeps kStatementTimeLimit; a test lowers it to stay short.
    // Held, as the cache size, for the connection's clones and reopenings.
    std::chrono::milliseconds statementTimeLimit = kStatementTimeLimit;
};

// Opens (or reopens) the named connection. Returns an invalid-but-named
// connection on failure; `error` then holds the database's own text.
QSqlDatabase openConnection(const QString &name, const ConnectionSettings &settings, QString *error = nullptr);

// Whether the connection still answers (a trivial statement round trip).
bool connectionAnswers(const QSqlDatabase &db);

// Closes and opens the named connection again with the settings it was made
// with, applying the session settings again. False (and `error`) when the
// database cannot be reached.
bool reopenConnection(const QString &name, QString *error = nullptr);

// Closes and forgets the named connection, with the statements kept
// prepared on it (freed while the connection is still open). Call it on the
// thread that used the connection.
void closeConnection(const QString &name);

// Brings SQLite's query statistics up to date (`PRAGMA optimize`, as SQLite
// advises at a connection's close and every few hours on a long-lived one):
// tables the connection's queries used and whose statistics are missing or
// stale are analysed, each from a bounded sample. `everyTable` analyses
// every table (after the schema changed). Nothing on PostgreSQL, whose
// server keeps its own. False (and `error`) when a statement fails.
bool refreshStatistics(const QSqlDatabase &db, bool everyTable = false, QString *error = nullptr);
// The statement refreshStatistics runs for the tables the queries used, as
// an error log names it.
QString statisticsRefreshSql();

// A second connection to the same database, for another thread.
QSqlDatabase cloneConnection(const QSqlDatabase &source, const QString &name, QString *error = nullptr);
// The same, called on the other thread itself with the source's connection
// name (the source object belongs to its own thread). A SQLite file that is
// gone is a failure, never a new empty database.
QSqlDatabase cloneConnection(const QString &sourceName, const QString &name, QString *error = nullptr);
// The same for a thread that only reads, for an operator who waits with a
// cancel at hand: its statements run as long as they need, with no time
// limit (nothing on such a connection writes the venue's tables).
QSqlDatabase cloneReaderConnection(const QString &sourceName, const QString &name, QString *error = nullptr);

} // namespace dc::db

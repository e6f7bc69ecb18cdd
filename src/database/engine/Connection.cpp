#include "database/engine/Connection.h"

#include "database/engine/PreparedStatements.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>

namespace dc::db {

namespace {

// One database per process: the cache size and the statement time limit of
// the last connection opened hold for its clones and reopenings too.
std::atomic<int> g_sqliteCacheMiB{kDefaultSqliteCacheMiB};
std::atomic<qint64> g_statementTimeLimitMs{kStatementTimeLimit.count()};

// Whether the statements of a session keep the time limit.
enum class StatementLimit { Kept, None };

bool prepareSession(QSqlDatabase &db, StatementLimit limit, QString *error)
{
    QSqlQuery q(db);
    const qint64 timeLimitMs = limit == StatementLimit::Kept ? g_statementTimeLimitMs.load() : 0;
    const QStringList statements = db.driverName() == QLatin1String("QPSQL")
        ? QStringList{QStringLiteral("SET client_min_messages TO WARNING"),
                      // 0: none.
                      QStringLiteral("SET statement_timeout TO %1").arg(timeLimitMs),
                      // A transaction stuck behind a lock gives up after 3 s
                      // instead of holding up the workstations queued behind
                      // it; the procedure runner tries it again.
                      QStringLiteral("SET lock_timeout TO %1").arg(kLockWait.count()),
                      // Statements stay prepared for the next run (see
                      // PreparedStatements.h); each run is still planned
                      // for its own values, as a report's dates or a
                      // search's pattern need.
                      QStringLiteral("SET plan_cache_mode TO force_custom_plan")}
        : QStringList{QStringLiteral("PRAGMA foreign_keys = ON"),
                      QStringLiteral("PRAGMA journal_mode = WAL"),
                      QStringLiteral("PRAGMA synchronous = NORMAL"),
                      // Negative: in KiB rather than in pages.
                      QStringLiteral("PRAGMA cache_size = -%1").arg(qint64(g_sqliteCacheMiB.load()) * 1024)};
    for (const QString &s : statements) {
        if (!q.exec(s)) {
            if (error)
                *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

bool openPrepared(QSqlDatabase &db, QString *error, StatementLimit limit = StatementLimit::Kept)
{
    forgetStatements(db);
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    if (!prepareSession(db, limit, error)) {
        db.close();
        return false;
    }
    return true;
}

QSqlDatabase cloneOnThisThread(const QString &sourceName, const QString &name, QString *error, StatementLimit limit)
{
    closeConnection(name);
    QSqlDatabase db = QSqlDatabase::cloneDatabase(sourceName, name);
    if (!db.isValid()) {
        if (error)
            *error = QStringLiteral("the connection %1 is not open").arg(sourceName);
        return db;
    }
    if (db.driverName() == QLatin1String("QSQLITE") && !QFileInfo::exists(db.databaseName())) {
        if (error)
            *error = QStringLiteral("the SQLite file %1 does not exist").arg(db.databaseName());
        return db;
    }
    openPrepared(db, error, limit);
    return db;
}

} // namespace

QSqlDatabase openConnection(const QString &name, const ConnectionSettings &s, QString *error)
{
    closeConnection(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(s.driver, name);
    if (!db.isValid()) {
        if (error)
            *error = QStringLiteral("database driver %1 is not available").arg(s.driver);
        return db;
    }
    if (s.driver == QLatin1String("QSQLITE")) {
        if (s.sqliteFile.trimmed().isEmpty()) {
            if (error)
                *error = QStringLiteral("no SQLite file is configured");
            return db;
        }
        if (!s.createSqliteFile && !QFileInfo::exists(s.sqliteFile)) {
            if (error)
                *error = QStringLiteral("the SQLite file %1 does not exist (depositdb migrate creates it)")
                             .arg(s.sqliteFile);
            return db;
        }
        db.setDatabaseName(s.sqliteFile);
        g_sqliteCacheMiB = std::max(1, s.sqliteCacheMiB);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    } else {
        // At least a millisecond: 0 would be no limit at all.
        g_statementTimeLimitMs = std::max<qint64>(1, s.statementTimeLimit.count());
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setDatabaseName(s.database);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    openPrepared(db, error);
    return db;
}

bool connectionAnswers(const QSqlDatabase &db)
{
    if (!db.isOpen())
        return false;
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT 1")) && q.next();
}

bool reopenConnection(const QString &name, QString *error)
{
    if (!QSqlDatabase::contains(name)) {
        if (error)
            *error = QStringLiteral("no connection %1").arg(name);
        return false;
    }
    // The same connection object is reopened (not replaced), so queries that
    // windows hold on it stay bound to it.
    QSqlDatabase db = QSqlDatabase::database(name, false);
    forgetStatements(db);
    db.close();
    return openPrepared(db, error);
}

QString statisticsRefreshSql()
{
    return QStringLiteral("PRAGMA optimize");
}

bool refreshStatistics(const QSqlDatabase &db, bool everyTable, QString *error)
{
    if (db.driverName() != QLatin1String("QSQLITE"))
        return true;
    // New statistics count as a change of the schema; made here, on a schema
    // this connection knows, they are its own and no sign of a migration.
    const bool knownSchema = sqliteSchemaUnchanged(db);
    QSqlQuery q(db);
    // Rows looked at per index: enough for the planner, quick on any file.
    for (const QString &s : {QStringLiteral("PRAGMA analysis_limit = 1000"),
                             everyTable ? QStringLiteral("ANALYZE") : statisticsRefreshSql()}) {
        if (!q.exec(s)) {
            if (error)
                *error = q.lastError().text();
            return false;
        }
    }
    q.finish();
    if (knownSchema)
        acceptSqliteSchema(db);
    return true;
}

void closeConnection(const QString &name)
{
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        // A file that cannot be analysed now still closes.
        if (db.isOpen())
            refreshStatistics(db);
        forgetStatements(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QSqlDatabase cloneConnection(const QSqlDatabase &source, const QString &name, QString *error)
{
    closeConnection(name);
    QSqlDatabase db = QSqlDatabase::cloneDatabase(source, name);
    openPrepared(db, error);
    return db;
}

QSqlDatabase cloneConnection(const QString &sourceName, const QString &name, QString *error)
{
    return cloneOnThisThread(sourceName, name, error, StatementLimit::Kept);
}

QSqlDatabase cloneReaderConnection(const QString &sourceName, const QString &name, QString *error)
{
    return cloneOnThisThread(sourceName, name, error, StatementLimit::None);
}

} // namespace dc::db

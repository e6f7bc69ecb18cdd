#include "database/engine/Connection.h"

#include "database/engine/PreparedStatements.h"
#include "database/engine/Procedure.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>

#include <algorithm>
#include <atomic>
#include <limits>

namespace dc::db {

namespace {

// One database per process: the cache size and the statement time limit of
// the last connection opened hold for its clones and reopenings too.
std::atomic<int> g_sqliteCacheMiB{kDefaultSqliteCacheMiB};
std::atomic<qint64> g_statementTimeLimitMs{kStatementTimeLimit.count()};

// Whether the statements of a session keep the time limit.
enum class StatementLimit { Kept, None };

const QString kSetSessionZone = QStringLiteral("SELECT set_config('TimeZone', ?, false)");

// A fixed zone at `offsetSeconds` east of UTC, to the minute (the server
// takes no seconds), in the POSIX form it reads, whose offset counts west:
// "<+0800>-08:00".
QString fixedZone(int offsetSeconds)
{
    const int minutes = (qAbs(offsetSeconds) + 30) / 60;
    const QString hours = QStringLiteral("%1").arg(minutes / 60, 2, 10, QLatin1Char('0'));
    const QString rest = QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
    const QLatin1Char east(offsetSeconds < 0 ? '-' : '+');
    const QLatin1Char west(offsetSeconds < 0 ? '+' : '-');
    return QStringLiteral("<%1%2%3>%4%2:%3").arg(east).arg(hours, rest).arg(west);
}

// A fallback is logged once for each zone, not at every clone of a connection.
QMutex g_zoneLogLock;
QString g_zoneLogged;

void logZoneFallback(const QString &zoneId, const QString &fixed, const QString &why)
{
    {
        QMutexLocker lock(&g_zoneLogLock);
        if (g_zoneLogged == zoneId)
            return;
        g_zoneLogged = zoneId;
    }
    writeFailureLog(QStringLiteral("Connection"),
                    QStringLiteral("%1: the server does not read the workstation's time zone \"%2\" as the "
                                   "workstation does; the session reads the clock at the workstation's present "
                                   "offset from UTC, %3, until it reconnects")
                        .arg(kSetSessionZone, zoneId, fixed),
                    why);
}

bool setSessionZone(QSqlQuery &q, const QString &zone)
{
    if (!q.prepare(kSetSessionZone))
        return false;
    q.addBindValue(zone);
    return q.exec();
}

// The session's offset from UTC now, in seconds east; INT_MIN when unread.
int sessionOffset(QSqlQuery &q)
{
    if (!q.exec(QStringLiteral("SELECT CAST(EXTRACT(TIMEZONE FROM CURRENT_TIMESTAMP) AS INTEGER)")) || !q.next())
        return std::numeric_limits<int>::min();
    return q.value(0).toInt();
}

// The session's zone is the workstation's: the server's clock as the
// program reads it (LOCALTIMESTAMP, CURRENT_DATE, the views' minutes since
// a call) is then the venue's local time, whatever zone the server runs
// in. The columns hold date-times without a zone, and values travel as
// their text (Sql.h), so the zone moves nothing on its way. A zone the
// server refuses, or reads at another offset than the workstation's clock
// (a name its zone data lacks or has otherwise, or none found), gives the
// workstation's present offset instead, logged.
bool prepareSessionZone(QSqlDatabase &db, QString *error)
{
    QSqlQuery q(db);
    const int offset = QDateTime::currentDateTime().offsetFromUtc();
    const QString id = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    const QString fixed = fixedZone(offset);
    QString why;
    if (setSessionZone(q, id)) {
        const int read = sessionOffset(q);
        if (read == offset)
            return true;
        why = QStringLiteral("the server reads it at %1 s from UTC, the workstation at %2 s").arg(read).arg(offset);
    } else if (q.lastError().nativeErrorCode() == QLatin1String("22023")) {
        // A value the setting does not take; any other failure fails the session.
        why = q.lastError().databaseText();
    } else {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    logZoneFallback(id, fixed, why);
    if (setSessionZone(q, fixed))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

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
    return db.driverName() != QLatin1String("QPSQL") || prepareSessionZone(db, error);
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

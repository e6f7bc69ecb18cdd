#include "database/engine/Dialect.h"

#include "database/engine/Connection.h"
#include "database/engine/ServerClock.h"

#include <QRegularExpression>

namespace dc::db {

Dialect dialectOf(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL") ? Dialect::Postgres : Dialect::Sqlite;
}

SqlDialect dialect(const QSqlDatabase &db)
{
    return SqlDialect{dialectOf(db)};
}

namespace {

// The moment the clock reads: the server's own, or a pinned test moment as
// a timestamp literal (our own digits, never outside text) with its
// milliseconds, so that a pinned clock is cut to the second by the same SQL
// as the real one.
QString clockSource(Dialect dialect)
{
    const QDateTime pinned = pinnedServerTime();
    if (!pinned.isValid())
        return dialect == Dialect::Postgres ? QStringLiteral("LOCALTIMESTAMP") : QStringLiteral("'now', 'localtime'");
    const QString text = QLatin1Char('\'') + pinned.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char('\'');
    return dialect == Dialect::Postgres ? QStringLiteral("CAST(%1 AS TIMESTAMP)").arg(text) : text;
}

// The whole second the clock is in, never the next one: a save at
// 05:59:59.6 belongs to the business day that ends at 06:00. (PostgreSQL's
// LOCALTIMESTAMP(0) rounds.)
QString serverClock(Dialect dialect)
{
    if (dialect == Dialect::Postgres)
        return QStringLiteral("CAST(date_trunc('second', %1) AS TIMESTAMP(0))").arg(clockSource(dialect));
    return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', %1)").arg(clockSource(dialect));
}

QString serverDate(Dialect dialect)
{
    return dialect == Dialect::Postgres ? QStringLiteral("CURRENT_DATE") : QStringLiteral("date('now','localtime')");
}

// The clock the migrations applied so far wrote into the schema (a view's
// minutes since a call): a migration keeps its effect on a new database.
QString schemaClock(Dialect dialect)
{
    return dialect == Dialect::Postgres ? QStringLiteral("LOCALTIMESTAMP(0)")
                                        : QStringLiteral("strftime('%Y-%m-%d %H:%M:%S','now','localtime')");
}

} // namespace

QString SqlDialect::begin(Isolation isolation) const
{
    if (dialect == Dialect::Sqlite)
        return QStringLiteral("BEGIN IMMEDIATE");
    return isolation == Isolation::Serializable ? QStringLiteral("BEGIN ISOLATION LEVEL SERIALIZABLE")
                                                : QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED");
}

QString SqlDialect::reserveId(const QString &table, const QString &column) const
{
    // PostgreSQL folds the unquoted table name; the column is taken as written.
    if (dialect == Dialect::Postgres)
        return QStringLiteral("SELECT nextval(pg_get_serial_sequence('%1', '%2'))").arg(table, column.toLower());
    // AUTOINCREMENT keeps the highest id ever given in sqlite_sequence.
    return QStringLiteral("SELECT COALESCE((SELECT seq FROM sqlite_sequence WHERE name = '%1' COLLATE NOCASE), 0) + 1").arg(table);
}

QString SqlDialect::now() const
{
    return serverClock(dialect);
}

QString SqlDialect::today() const
{
    return pinnedServerTime().isValid() ? dateOf(now()) : serverDate(dialect);
}

QString SqlDialect::addDays(const QString &expr, const QString &daysExpr) const
{
    if (dialect == Dialect::Postgres)
        return QStringLiteral("((%1) + (%2) * INTERVAL '1 day')").arg(expr, daysExpr);
    return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', %1, (%2) || ' days')").arg(expr, daysExpr);
}

QString SqlDialect::dateOf(const QString &expr) const
{
    if (dialect == Dialect::Postgres)
        return QStringLiteral("CAST(%1 AS DATE)").arg(expr);
    return QStringLiteral("date(%1)").arg(expr);
}

QString SqlDialect::daysBetween(const QString &from, const QString &to) const
{
    if (dialect == Dialect::Postgres)
        return QStringLiteral("((%2) - (%1))").arg(from, to);
    return QStringLiteral("CAST(julianday(%2) - julianday(%1) AS INTEGER)").arg(from, to);
}

QString SqlDialect::minutesBetween(const QString &from, const QString &to) const
{
    if (dialect == Dialect::Postgres)
        return QStringLiteral("CAST(FLOOR(EXTRACT(EPOCH FROM ((%2) - (%1))) / 60) AS INTEGER)").arg(from, to);
    // julianday() is a floating day count: round to whole seconds first, or
    // nine minutes may come out as eight.
    return QStringLiteral("(CAST(ROUND((julianday(%2) - julianday(%1)) * 86400) AS INTEGER) / 60)").arg(from, to);
}

QStringList SqlDialect::workAlone(int workKey) const
{
    if (dialect != Dialect::Postgres)
        return {};
    // Longer than the connection's lock_timeout, which is for the rows a
    // workstation holds a moment: such work waits for the whole of another.
    // Its own statements then wait for a row no longer than the
    // workstations' do, holding what they wrote locked meanwhile.
    return {QStringLiteral("SET LOCAL lock_timeout TO 50000"),
            QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(workKey),
            QStringLiteral("SET LOCAL lock_timeout TO %1").arg(kLockWait.count())};
}

QString SqlDialect::forUpdate(const QString &alias) const
{
    if (dialect != Dialect::Postgres)
        return {};
    // NO KEY: rows that refer to the locked one (a movement to its line, a
    // line to its cabinet) may still be written meanwhile.
    return alias.isEmpty() ? QStringLiteral(" FOR NO KEY UPDATE") : QStringLiteral(" FOR NO KEY UPDATE OF ") + alias;
}

QString SqlDialect::beginSnapshotRead() const
{
    return dialect == Dialect::Postgres ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                                        : QStringLiteral("BEGIN");
}

QString SqlDialect::likeText(const QString &column) const
{
    // SQLite's LIKE folds A-Z and nothing else by itself; PostgreSQL's LIKE
    // folds nothing and its LOWER folds every alphabet, so only A-Z are
    // folded there by hand.
    if (dialect == Dialect::Postgres)
        return QStringLiteral("TRANSLATE(%1, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz') LIKE ? ESCAPE '\\'")
            .arg(column);
    return QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(column);
}

QString SqlDialect::jsonTexts() const
{
    if (dialect == Dialect::Postgres)
        return QStringLiteral("(SELECT value, ord FROM json_array_elements_text(CAST(? AS json)) "
                              "WITH ORDINALITY AS e (value, ord))");
    return QStringLiteral("(SELECT value, key AS ord FROM json_each(?))");
}

QString SqlDialect::inJsonIntegers(const QString &column) const
{
    if (dialect == Dialect::Postgres)
        return column + QStringLiteral(" = ANY(ARRAY(SELECT CAST(value AS BIGINT) FROM json_array_elements_text(CAST(? AS json))))");
    return column + QStringLiteral(" IN (SELECT value FROM json_each(?))");
}

QString SqlDialect::holdsValue(const QString &column) const
{
    if (dialect == Dialect::Postgres)
        return column + QStringLiteral(" IS NOT NULL");
    return column + QStringLiteral(" < x''");
}

QString SqlDialect::expandTokens(const QString &sql) const
{
    const bool pg = dialect == Dialect::Postgres;
    QString out = sql;
    out.replace(QLatin1String("{{ID}}"),
                pg ? QLatin1String("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                   : QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT"));
    out.replace(QLatin1String("{{BIGID}}"),
                pg ? QLatin1String("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                   : QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT"));
    out.replace(QLatin1String("{{DATETIME}}"), pg ? QLatin1String("TIMESTAMP(0)") : QLatin1String("TEXT"));
    out.replace(QLatin1String("{{DATE}}"), pg ? QLatin1String("DATE") : QLatin1String("TEXT"));
    out.replace(QLatin1String("{{BLOB}}"), pg ? QLatin1String("BYTEA") : QLatin1String("BLOB"));
    // Whole minutes from a stored time to now by the server's clock, never
    // below 0: {{MINUTES_SINCE(column)}}.
    static const QRegularExpression minutesSince(QStringLiteral("\\{\\{MINUTES_SINCE\\(([^()]*)\\)\\}\\}"));
    for (auto m = minutesSince.match(out); m.hasMatch(); m = minutesSince.match(out))
        out.replace(m.capturedStart(), m.capturedLength(),
                    QStringLiteral("%1(0, %2)").arg(pg ? QStringLiteral("GREATEST") : QStringLiteral("MAX"),
                                                     minutesBetween(m.captured(1), schemaClock(dialect))));
    // The schema keeps the real clock, also while a test pins it.
    out.replace(QLatin1String("{{NOW}}"), schemaClock(dialect));
    out.replace(QLatin1String("{{TODAY}}"), serverDate(dialect));
    return out;
}

} // namespace dc::db

/*
 * Finds the migration files built into the program, joins each version's common and dialect parts
 * into one expanded text, splits it into statements and applies the versions in ascending order,
 * recording each one in schema_version. schemaVersion reads the database's recorded version and
 * programSchemaVersion the newest file number, and checkSchema compares them. migrate must create
 * the version table before it reads the version.
 */
#include "database/engine/Migrations.h"

#include "database/engine/Connection.h"
#include "database/engine/Dialect.h"
#include "database/engine/SchemaGuard.h"
#include "database/engine/Sql.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>

namespace dc::db {

namespace {

QString readResource(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// NNNN_name.sql, NNNN_name.sqlite.sql, NNNN_name.pg.sql
const QRegularExpression &migrationFileName()
{
    // Captures the four-digit version, the name and the optional dialect: 0007_add_tips.pg.sql
    // gives 7, add_tips and pg, and callers skip any file that does not match.
    static const QRegularExpression re(QStringLiteral("^(\\d{4})_([A-Za-z0-9_]+?)(?:\\.(sqlite|pg))?\\.sql$"));
    return re;
}

QStringList migrationFiles()
{
    return QDir(QStringLiteral(":/migrations")).entryList(QDir::Files, QDir::Name);
}

bool hasVersionTable(const QSqlDatabase &db)
{
    const QStringList tables = db.tables(QSql::Tables);
    // The driver answers a failed listing with no tables: a statement tells
    // a database without schema from one that cannot be read.
    if (tables.isEmpty())
        exec(db, QStringLiteral("SELECT 1"));
    // PostgreSQL names a table outside the public schema with its schema.
    return std::any_of(tables.cbegin(), tables.cend(), [](const QString &table) {
        return table.compare(QLatin1String("schema_version"), Qt::CaseInsensitive) == 0
            || table.endsWith(QLatin1String(".schema_version"), Qt::CaseInsensitive);
    });
}

void ensureVersionTable(const QSqlDatabase &db)
{
    // IF NOT EXISTS leaves a database that already records versions untouched, so migrate can call
    // this every time.
    exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version ("
                            " version INTEGER PRIMARY KEY,"
                            " name VARCHAR(100) NOT NULL,"
                            " applied_at VARCHAR(19) NOT NULL)"));
}

} // namespace

QList<Migration> availableMigrations(const QSqlDatabase &db)
{
    const SqlDialect d = dialect(db);
    const QString own = d.dialect == Dialect::Postgres ? QStringLiteral("pg") : QStringLiteral("sqlite");

    // A version is its common file followed by this database's own part
    // (NNNN_name.sql, then NNNN_name.sqlite.sql or NNNN_name.pg.sql); either
    // may be missing.
    QMap<int, Migration> byVersion;
    QMap<int, QString> common;
    QMap<int, QString> own_part;
    const QStringList files = migrationFiles();
    for (const QString &file : files) {
        const auto m = migrationFileName().match(file);
        if (!m.hasMatch())
            continue;
        const QString variant = m.captured(3);
        if (!variant.isEmpty() && variant != own)
            continue;
        const int version = m.captured(1).toInt();
        // Both files of a version write this entry, so the name kept is the one from whichever
        // file is listed last.
        byVersion[version] = Migration{version, m.captured(2), {}};
        (variant.isEmpty() ? common : own_part)[version] = readResource(QStringLiteral(":/migrations/") + file);
    }
    // QMap keeps versions in ascending order, so values() returns them in running order; the
    // common part always comes first here whatever the listing order, e.g. 0003_a.sql, a newline,
    // then 0003_a.sqlite.sql on SQLite.
    for (Migration &migration : byVersion)
        migration.sql = d.expandTokens(common.value(migration.version) + QLatin1Char('\n')
                                       + own_part.value(migration.version));
    return byVersion.values();
}

// Example: "CREATE TABLE t (a INT);", a "-- note" line, then "INSERT INTO t VALUES (1);" give two
// statements without semicolons. The comment is dropped because it stands between statements. A
// semicolon must end the trimmed line.
QStringList splitStatements(const QString &sql)
{
    QStringList out;
    QString current;
    bool inTrigger = false;
    bool inDollar = false;
    const QStringList lines = sql.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (current.isEmpty() && (line.isEmpty() || line.startsWith(QLatin1String("--"))))
            continue;
        current += raw + QLatin1Char('\n');
        // A line holding one $$ (as "AS $$") opens or closes a quoted body; two on one line cancel
        // out.
        if (line.count(QLatin1String("$$")) % 2 == 1)
            inDollar = !inDollar;
        // An SQLite trigger's body ends at its "END;"; a PostgreSQL trigger
        // has none and ends at its semicolon.
        if (line.compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0
            && current.startsWith(QLatin1String("CREATE TRIGGER"), Qt::CaseInsensitive))
            inTrigger = true;
        if (inDollar || !line.endsWith(QLatin1Char(';')))
            continue;
        QString stmt = current.trimmed();
        current.clear();
        if (inTrigger) {
            // A semicolon inside the trigger body, such as the end of an UPDATE, puts the text
            // back and keeps collecting.
            if (line.compare(QLatin1String("END;"), Qt::CaseInsensitive) != 0) {
                current = stmt + QLatin1Char('\n');
                continue;
            }
            inTrigger = false; // a trigger keeps its closing "END;"
        } else {
            stmt.chop(1);
        }
        out << stmt;
    }
    // Text after the last semicolon is still returned as a final statement.
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

int schemaVersion(const QSqlDatabase &db)
{
    if (!hasVersionTable(db))
        return 0;
    return scalar(db, QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_version")).toInt();
}

int programSchemaVersion()
{
    // The files are built into the program: read once found.
    static std::atomic<int> known{0};
    // Zero means not yet found, so with no migration files every call scans again; concurrent
    // first calls each store the same number.
    if (const int newest = known.load())
        return newest;
    int newest = 0;
    const QStringList files = migrationFiles();
    for (const QString &file : files) {
        const auto m = migrationFileName().match(file);
        if (m.hasMatch())
            newest = std::max(newest, m.captured(1).toInt());
    }
    known = newest;
    return newest;
}

SchemaCheck checkSchema(const QSqlDatabase &db)
{
    return SchemaCheck{schemaVersion(db), programSchemaVersion()};
}

void applyMigration(const QSqlDatabase &db, const Migration &migration)
{
    try {
        beginChangingSchema(db);
        for (const QString &stmt : splitStatements(migration.sql))
            exec(db, stmt);
        markSchemaChanged(db);
        // This connection moved the schema on itself.
        acceptOwnSchemaChange(db);
        // The version row is written before the single COMMIT, so the record and the schema change
        // land or vanish together.
        exec(db, QStringLiteral("INSERT INTO schema_version (version, name, applied_at) VALUES (?, ?, ?)"),
             {migration.version, migration.name,
              QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        exec(db, QStringLiteral("COMMIT"));
    } catch (...) {
        // QSqlQuery::exec reports a failed rollback only by its return value, so the original
        // failure is the one rethrown.
        QSqlQuery rollback(db);
        rollback.exec(QStringLiteral("ROLLBACK"));
        acceptOwnSchemaChange(db);
        throw;
    }
}

int migrate(const QSqlDatabase &db, int upTo)
{
    ensureVersionTable(db);
    const int current = schemaVersion(db);
    int applied = 0;
    for (const Migration &m : availableMigrations(db)) {
        // Versions come in ascending order: with 5 recorded and upTo 7, files 1 to 9 run only 6
        // and 7, and 2 is returned.
        if (m.version <= current)
            continue;
        if (m.version > upTo)
            break;
        applyMigration(db, m);
        ++applied;
    }
    // The planner's statistics of the new schema, over the rows the file holds.
    QString error;
    // A refresh failure is thrown as a failure of ANALYZE while the migrations already applied
    // stay committed.
    if (applied > 0 && !refreshStatistics(db, true, &error))
        throw SqlFailure(QStringLiteral("ANALYZE"), error);
    return applied;
}

} // namespace dc::db

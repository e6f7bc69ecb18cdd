/*
 * Sets up the database a test runs against and takes it down again. The constructor points the
 * application paths at a temporary folder. open() picks SQLite or PostgreSQL from DC_TEST_DB,
 * opens the shared connection, writes a config file naming the database and migrates it. The
 * destructor closes every other connection, drops a fresh PostgreSQL database through the admin
 * connection and closes that last. openKept() must run before open() to fix the names, and
 * openExtra() and reopenWithStatementTimeLimit() reuse the names open() settled.
 */
#include "support/TestDatabase.h"

#include "platform/AppPaths.h"
#include "core/SqlRoutines.h"
#include "database/engine/Connection.h"
#include "database/engine/Migrations.h"
#include "database/engine/Sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace dc::test {

namespace {

// Settings for database `database` on the server the DC_TEST_PG_* variables name. The port
// defaults to 5432 and the user to postgres, while an unset host stays empty, which open() refuses
// before connecting.
db::ConnectionSettings pgSettings(const QString &database)
{
    db::ConnectionSettings s;
    s.driver = QStringLiteral("QPSQL");
    s.host = qEnvironmentVariable("DC_TEST_PG_HOST");
    s.port = qEnvironmentVariable("DC_TEST_PG_PORT", QStringLiteral("5432")).toInt();
    s.user = qEnvironmentVariable("DC_TEST_PG_USER", QStringLiteral("postgres"));
    s.database = database;
    return s;
}

// Connection to the server's postgres database, used to create and drop the test's own database;
// it stays open from open() until the destructor needs it for the drop.
const QLatin1String kAdmin("dc_test_admin");

} // namespace

// True only when both variables hold exactly these values; requiring PostgreSQL without selecting
// it leaves a skip a skip.
bool TestDatabase::postgresRequired()
{
    return qEnvironmentVariable("DC_TEST_PG_REQUIRED") == QLatin1String("1")
        && qEnvironmentVariable("DC_TEST_DB") == QLatin1String("pg");
}

TestDatabase::TestDatabase()
{
    // Whatever a test writes as program files or config lands in the temporary folder; the
    // destructor clears both paths again.
    AppPaths::setProgramFolder(m_dir.path());
    AppPaths::setConfigFile(m_dir.filePath(QStringLiteral("Oravel.ini")));
}

bool TestDatabase::openKept(const QString &folder, const QString &name, QString *reason)
{
    // Kept mode: open() then looks the database up before creating it, and the destructor leaves
    // it. PostgreSQL folds the unquoted name in CREATE DATABASE to lower case, so the lowered name
    // is what the pg_database lookup must match; e.g. name Bench1 gives database bench1 and file
    // Bench1.sqlite in `folder`.
    m_kept = true;
    m_pgName = name.toLower();
    m_sqliteFile = QDir(folder).filePath(name + QStringLiteral(".sqlite"));
    return open(reason);
}

bool TestDatabase::open(QString *reason, bool runMigrations)
{
    m_pg = qEnvironmentVariable("DC_TEST_DB") == QLatin1String("pg");
    // Only openKept() sets the file beforehand; otherwise a fresh test.sqlite in the temporary
    // folder.
    if (m_sqliteFile.isEmpty())
        m_sqliteFile = m_dir.filePath(QStringLiteral("test.sqlite"));
    QString error;
    if (m_pg) {
        // Checked before any connection attempt, so an unset host gives this reason rather than a
        // driver error.
        if (qEnvironmentVariable("DC_TEST_PG_HOST").isEmpty()) {
            *reason = QStringLiteral("no PostgreSQL server: set DC_TEST_PG_HOST (the README's test command does)");
            return false;
        }
        QSqlDatabase admin = db::openConnection(kAdmin, pgSettings(QStringLiteral("postgres")), &error);
        if (!admin.isOpen()) {
            *reason = QStringLiteral("cannot reach PostgreSQL: ") + error;
            return false;
        }
        QSqlQuery q(admin);
        bool there = false;
        // A kept database is created only when pg_database has no row of that name; a failed
        // lookup counts as absent, and CREATE then reports its own error.
        if (m_kept) {
            q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
            q.addBindValue(m_pgName);
            there = q.exec() && q.next();
        } else {
            // A new name each run: dct_ and the first 20 of the UUID's 32 hex digits, so several
            // runs on one server do not meet and the name needs no quoting.
            m_pgName = QStringLiteral("dct_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
        }
        if (!there && !q.exec(QStringLiteral("CREATE DATABASE ") + m_pgName)) {
            *reason = q.lastError().text();
            return false;
        }
        // Any error lands in `error`; success is judged below, the same way for both drivers, by
        // whether the shared connection is open.
        db::openConnection(QLatin1String(kSharedConnection), pgSettings(m_pgName), &error);
    } else {
        db::ConnectionSettings s;
        s.sqliteFile = m_sqliteFile;
        s.createSqliteFile = true;
        db::openConnection(QLatin1String(kSharedConnection), s, &error);
    }
    // db() fetches the shared connection without opening it, so a failed open shows here as a
    // closed connection.
    if (!db().isOpen()) {
        *reason = error;
        return false;
    }
    // Written before migrating, so the config exists even when runMigrations is false.
    writeConfig();
    if (runMigrations) {
        try {
            // Migration failures arrive as db::SqlFailure and become a reason carrying the
            // database's text and the statement that failed.
            db::migrate(db());
        } catch (const db::SqlFailure &f) {
            *reason = QStringLiteral("migration failed: %1 in %2").arg(f.databaseError(), f.statement());
            return false;
        }
    }
    return true;
}

QSqlDatabase TestDatabase::db() const
{
    // false: the registered connection is returned as it is, with no attempt to open it.
    return QSqlDatabase::database(QLatin1String(kSharedConnection), false);
}

// Rewritten on each call with CRLF line ends. When the file cannot be opened, nothing is written
// and the path is still returned. A fresh SQLite database is named by the relative test.sqlite, a
// kept one by its full path.
QString TestDatabase::writeConfig() const
{
    const QString path = m_dir.filePath(QStringLiteral("Oravel.ini"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        QString text = QStringLiteral("[BILL_SH DB]\r\n");
        if (m_pg) {
            const auto s = pgSettings(m_pgName);
            text += QStringLiteral("Driver=QPSQL\r\npchDbName=%1\r\nPort=%2\r\nDb Name=%3\r\nUsr Name=%4\r\n")
                        .arg(s.host)
                        .arg(s.port)
                        .arg(s.database, s.user);
        } else {
            text += QStringLiteral("Driver=QSQLITE\r\nSqliteFile=%1\r\n")
                        .arg(m_kept ? m_sqliteFile : QStringLiteral("test.sqlite"));
        }
        f.write(text.toUtf8());
    }
    return path;
}

QSqlDatabase TestDatabase::openExtra(const QString &name) const
{
    QString error;
    if (m_pg)
        return db::openConnection(name, pgSettings(m_pgName), &error);
    db::ConnectionSettings s;
    s.sqliteFile = m_sqliteFile;
    s.createSqliteFile = true;
    return db::openConnection(name, s, &error);
}

bool TestDatabase::reopenWithStatementTimeLimit(std::chrono::milliseconds limit, QString *reason)
{
    // SQLite gets no limit: the call reports success without reopening anything.
    if (!m_pg)
        return true;
    db::ConnectionSettings s = pgSettings(m_pgName);
    s.statementTimeLimit = limit;
    return db::openConnection(QLatin1String(kSharedConnection), s, reason).isOpen();
}

TestDatabase::~TestDatabase()
{
    // Names are copied first, since removeDatabase changes the registry being walked. The admin
    // connection is skipped here because the drop below still needs it.
    const QStringList names = QSqlDatabase::connectionNames();
    for (const QString &n : names) {
        if (n == kAdmin)
            continue;
        QSqlDatabase::database(n, false).close();
        QSqlDatabase::removeDatabase(n);
    }
    // Only a fresh PostgreSQL database is dropped, and WITH (FORCE) ends sessions still attached
    // to it. Nothing is dropped when open() never named it or never reached the server.
    if (m_pg && !m_kept && !m_pgName.isEmpty() && QSqlDatabase::contains(kAdmin)) {
        QSqlQuery q(QSqlDatabase::database(kAdmin, false));
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_pgName + QStringLiteral(" WITH (FORCE)"));
    }
    if (QSqlDatabase::contains(kAdmin)) {
        QSqlDatabase::database(kAdmin, false).close();
        QSqlDatabase::removeDatabase(kAdmin);
    }
    // Cleared so that a later test does not inherit paths into a deleted temporary folder.
    AppPaths::setProgramFolder({});
    AppPaths::setConfigFile({});
}

} // namespace dc::test

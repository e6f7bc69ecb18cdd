#include "database/engine/Dialect.h"
#include "database/engine/Migrations.h"
#include "database/engine/Procedure.h"
#include "database/engine/SchemaGuard.h"
#include "database/engine/Sql.h"
#include "support/TestDatabase.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>

using namespace dc;

namespace {

// A save of two statements, as a deposit's save writes its header and then
// its lines: `between` runs after the first.
db::ProcResult save(const QSqlDatabase &d, int n, db::Isolation isolation = db::Isolation::ReadCommitted,
                    const std::function<void()> &between = {})
{
    return db::runProcedure(
        d,
        [&] {
            db::exec(d, QStringLiteral("INSERT INTO saved_heads (n) VALUES (?)"), {n});
            if (between)
                between();
            db::exec(d, QStringLiteral("INSERT INTO saved_lines (n, label) VALUES (?, ?)"), {n, QStringLiteral("x")});
            return db::ProcResult{};
        },
        isolation);
}

void makeTables(const QSqlDatabase &d)
{
    db::exec(d, QStringLiteral("CREATE TABLE saved_heads (n INTEGER PRIMARY KEY)"));
    db::exec(d, QStringLiteral("CREATE TABLE saved_lines (n INTEGER NOT NULL, label VARCHAR(10) NOT NULL)"));
}

// The next version's migration, one that breaks the save's second statement.
const QString kBreakingChange = QStringLiteral("ALTER TABLE saved_lines RENAME COLUMN label TO title");

db::Migration laterMigration()
{
    return {db::programSchemaVersion() + 1, QStringLiteral("later"), kBreakingChange + QStringLiteral(";\n")};
}

int count(const QSqlDatabase &d, const QString &table)
{
    return db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

// The server session of a connection (PostgreSQL), to see it wait.
qint64 sessionOf(const QSqlDatabase &d)
{
    return db::scalar(d, QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
}

// Runs `work` on a thread of its own with its own connection `name`; the
// connection's session is published before the work begins.
class OtherWorkstation {
public:
    OtherWorkstation(const test::TestDatabase &t, const QString &name, std::function<void(const QSqlDatabase &)> work)
    {
        m_thread.reset(QThread::create([this, &t, name, work] {
            {
                const QSqlDatabase d = t.openExtra(name);
                m_session = t.isPostgres() ? sessionOf(d) : 0;
                work(d);
            }
            QSqlDatabase::removeDatabase(name);
            m_done = true;
        }));
        m_thread->start();
    }
    ~OtherWorkstation() { m_thread->wait(); }

    // Until the workstation waits for a lock another session holds, or has
    // finished. On SQLite there is nothing to look at: its one writer at a
    // time lets nothing through while the other holds the file, whenever the
    // thread gets that far.
    bool waitsOrEnded(const test::TestDatabase &t) const
    {
        if (!t.isPostgres())
            return true;
        const QSqlDatabase observer = t.openExtra(QStringLiteral("observer"));
        return QTest::qWaitFor(
            [&] {
                if (m_done)
                    return true;
                const qint64 session = m_session;
                return session > 0
                    && db::scalar(observer, QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE pid = ? AND NOT granted"),
                                  {session})
                               .toInt()
                        > 0;
            },
            30000);
    }
    bool ended() const { return m_done; }
    void join() { m_thread->wait(); }

private:
    std::unique_ptr<QThread> m_thread;
    std::atomic<qint64> m_session{-1};
    std::atomic<bool> m_done{false};
};

} // namespace

// A venue upgrades its database with `depositdb migrate` while workstations
// save. A migration and a save never interleave: one waits for the other,
// and a save that begins after the migration writes nothing and is refused
// in the start-up's words.
class TstMigrateWhileSaving : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The migration is started between the two statements of a save: it
    // waits until the save has committed, which is whole under the schema
    // it began on; the save after it is refused.
    void aMigrationWaitsForTheSaveRunning()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QSqlDatabase d = t.db();
        makeTables(d);

        QString migrationFailure;
        std::unique_ptr<OtherWorkstation> migrator;
        const db::ProcResult saved = save(d, 1, db::Isolation::ReadCommitted, [&] {
            migrator = std::make_unique<OtherWorkstation>(t, QStringLiteral("migrator"), [&](const QSqlDatabase &m) {
                try {
                    db::applyMigration(m, laterMigration());
                } catch (const db::SqlFailure &f) {
                    migrationFailure = f.databaseError();
                }
            });
            QVERIFY(migrator->waitsOrEnded(t));
            QVERIFY2(!migrator->ended(), "the migration ran while a save was half done");
        });
        QVERIFY(migrator);
        migrator->join();
        QVERIFY2(saved.ok(), qPrintable(saved.ErrorMessage));
        QVERIFY2(migrationFailure.isEmpty(), qPrintable(migrationFailure));
        QCOMPARE(db::schemaVersion(d), db::programSchemaVersion() + 1);
        QCOMPARE(db::scalar(d, QStringLiteral("SELECT title FROM saved_lines WHERE n = 1")).toString(), QStringLiteral("x"));

        const db::ProcResult next = save(d, 2);
        QCOMPARE(next.ErrorCode, -1);
        QVERIFY(db::isSchemaChange(next.asFailure()));
        QVERIFY2(next.ErrorMessage.contains(QStringLiteral("本程序版本比数据库旧")), qPrintable(next.ErrorMessage));
        QCOMPARE(count(d, QStringLiteral("saved_heads")), 1);
        QCOMPARE(count(d, QStringLiteral("saved_lines")), 1);
    }

    // A save begun while a migration runs waits for it, then sees the new
    // schema and writes nothing, also in a serializable transaction (whose
    // view of the database is fixed by its first read).
    void aSaveWaitsForTheMigrationRunning_data()
    {
        QTest::addColumn<bool>("serializable");
        QTest::newRow("read committed") << false;
        QTest::newRow("serializable") << true;
    }
    void aSaveWaitsForTheMigrationRunning()
    {
        QFETCH(bool, serializable);
        const db::Isolation isolation = serializable ? db::Isolation::Serializable : db::Isolation::ReadCommitted;
        test::TestDatabase t;
        DC_OPEN_DB(t);
        makeTables(t.db());
        QSqlDatabase m = t.openExtra(QStringLiteral("migrator"));
        // The migration's own steps, held open half done.
        db::beginChangingSchema(m);
        db::exec(m, kBreakingChange);

        db::ProcResult saved;
        OtherWorkstation saver(t, QStringLiteral("saver"), [&](const QSqlDatabase &s) { saved = save(s, 1, isolation); });
        QVERIFY(saver.waitsOrEnded(t));
        QVERIFY2(!saver.ended() || !t.isPostgres(), "the save ran while a migration was half done");
        db::exec(m, QStringLiteral("INSERT INTO schema_version (version, name, applied_at) VALUES (?, ?, ?)"),
                 {db::programSchemaVersion() + 1, QStringLiteral("later"), QStringLiteral("2030-01-01 00:00:00")});
        db::exec(m, QStringLiteral("COMMIT"));
        saver.join();

        QCOMPARE(saved.ErrorCode, -1);
        QVERIFY(db::isSchemaChange(saved.asFailure()));
        QVERIFY2(saved.ErrorMessage.contains(QStringLiteral("本程序版本比数据库旧")), qPrintable(saved.ErrorMessage));
        QCOMPARE(count(t.db(), QStringLiteral("saved_heads")), 0);
        QCOMPARE(count(t.db(), QStringLiteral("saved_lines")), 0);
    }

    // A migration that outlasts the save's wait: the save is answered as
    // contended, with nothing written and its connection ready for the
    // next, which sees the migration done.
    void aSaveThatCannotWaitForTheMigrationIsContended()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QSqlDatabase d = t.db();
        makeTables(d);
        QSqlDatabase m = t.openExtra(QStringLiteral("migrator"));
        db::beginChangingSchema(m);
        db::exec(m, kBreakingChange);

        // No wait at all, and no time to try again.
        db::exec(d, t.isPostgres() ? QStringLiteral("SET lock_timeout TO 1") : QStringLiteral("PRAGMA busy_timeout = 0"));
        const std::chrono::milliseconds budget = db::retryBudget();
        db::setRetryBudget(std::chrono::milliseconds(0));
        const db::ProcResult contended = save(d, 1);
        db::setRetryBudget(budget);
        QCOMPARE(contended.ErrorCode, -1);
        QCOMPARE(contended.ErrorMessage, db::failureMessage(db::FailureKind::Contended));

        db::exec(m, QStringLiteral("INSERT INTO schema_version (version, name, applied_at) VALUES (?, ?, ?)"),
                 {db::programSchemaVersion() + 1, QStringLiteral("later"), QStringLiteral("2030-01-01 00:00:00")});
        db::exec(m, QStringLiteral("COMMIT"));
        const db::ProcResult next = save(d, 2);
        QVERIFY2(db::isSchemaChange(next.asFailure()), qPrintable(next.ErrorMessage));
        QCOMPARE(count(d, QStringLiteral("saved_heads")), 0);
    }
};

QTEST_GUILESS_MAIN(TstMigrateWhileSaving)
#include "tst_migrate_while_saving.moc"

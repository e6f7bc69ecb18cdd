#include "database/engine/Connection.h"
#include "database/engine/Migrations.h"
#include "database/engine/PreparedStatements.h"
#include "database/engine/Procedure.h"
#include "database/engine/SchemaGuard.h"
#include "database/engine/Sql.h"
#include "support/LoseConnection.h"
#include "support/TestDatabase.h"

#include <QtTest>

#include <optional>

using namespace dc;

namespace {

const QString kFrom = QStringLiteral("SELECT n FROM kept_rows WHERE n >= ? ORDER BY n");

QList<int> readAll(QSqlQuery &q)
{
    QList<int> values;
    while (q.next())
        values << q.value(0).toInt();
    return values;
}

void makeRows(const QSqlDatabase &d)
{
    db::exec(d, QStringLiteral("CREATE TABLE kept_rows (n INTEGER PRIMARY KEY)"));
    db::exec(d, QStringLiteral("INSERT INTO kept_rows (n) VALUES (1), (2), (3), (4)"));
}

const QString kInsert = QStringLiteral("INSERT INTO kept_rows (n) VALUES (?)");

db::ProcResult insertRow(const QSqlDatabase &d, int n)
{
    return db::runProcedure(d, [&] {
        db::exec(d, kInsert, {n});
        return db::ProcResult{};
    });
}

// What another workstation's `depositdb migrate` of a later version does to
// the database: a column more, and the version that brought it.
void migrateElsewhere(const test::TestDatabase &t)
{
    QSqlDatabase other = t.openExtra(QStringLiteral("later_version"));
    db::exec(other, db::dialect(other).begin());
    db::exec(other, QStringLiteral("ALTER TABLE kept_rows ADD COLUMN label VARCHAR(10) NOT NULL DEFAULT 'x'"));
    db::exec(other, QStringLiteral("INSERT INTO schema_version (version, name, applied_at) VALUES (?, ?, ?)"),
             {db::programSchemaVersion() + 1, QStringLiteral("later"), QStringLiteral("2030-01-01 00:00:00")});
    db::exec(other, QStringLiteral("COMMIT"));
}

// Preparations the server holds for this session (PostgreSQL).
int serverPreparations(const QSqlDatabase &d)
{
    return db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements")).toInt();
}

} // namespace

// Statements with bound values stay prepared per connection and text; these
// are the ways a kept statement could be run under a caller still reading
// it, or kept past the session that knows it.
class TstPreparedStatements : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A caller still holding a result while the same text runs again
    // (nested work) keeps its own row; a result left half read does not
    // carry over into the next run of its text.
    void aHeldResultKeepsItsRowWhenItsTextRunsAgain()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QSqlDatabase d = t.db();
        makeRows(d);
        QSqlQuery outer = db::exec(d, kFrom, {2});
        QVERIFY(outer.next());
        {
            QSqlQuery inner = db::exec(d, kFrom, {4});
            QCOMPARE(readAll(inner), QList<int>({4}));
        }
        QCOMPARE(outer.value(0).toInt(), 2);
        outer = QSqlQuery();
        {
            QSqlQuery halfRead = db::exec(d, kFrom, {2});
            QVERIFY(halfRead.next());
        }
        QSqlQuery again = db::exec(d, kFrom, {3});
        QCOMPARE(readAll(again), QList<int>({3, 4}));
        QSqlQuery changed = db::exec(d, QStringLiteral("UPDATE kept_rows SET n = n + 10 WHERE n >= ?"), {3});
        QCOMPARE(changed.numRowsAffected(), 2);
        if (t.isPostgres())
            QCOMPARE(serverPreparations(d), db::keptStatements(d));
    }

    // A statement that fails inside a procedure rolls it back; its text and
    // the others stay usable, every preparation left on the server is one
    // the connection keeps (none stranded by the aborted transaction), and
    // the statements are counted as before.
    void aFailureInsideAProcedureStrandsNothing()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QSqlDatabase d = t.db();
        makeRows(d);
        const QString insert = QStringLiteral("INSERT INTO kept_rows (n) VALUES (?)");
        const quint64 before = db::statementsRun();
        const db::ProcResult failed = db::runProcedure(d, [&] {
            db::scalar(d, kFrom, {1});
            db::exec(d, insert, {10});
            db::exec(d, insert, {1});
            return db::ProcResult{};
        });
        QCOMPARE(failed.ErrorCode, -1);
        QCOMPARE(db::statementsRun() - before, quint64(4));  // BEGIN and the three statements
        if (t.isPostgres())
            QCOMPARE(serverPreparations(d), db::keptStatements(d));
        QVERIFY(db::runProcedure(d, [&] {
                    db::exec(d, insert, {10});
                    return db::ProcResult{};
                }).ok());
        QSqlQuery rows = db::exec(d, kFrom, {0});
        QCOMPARE(readAll(rows), QList<int>({1, 2, 3, 4, 10}));
    }

    // A connection opened again (after a lost session) starts with nothing
    // kept: the new session knows none of the old preparations.
    void aReopenedConnectionPreparesAfresh()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QSqlDatabase d = t.db();
        makeRows(d);
        QSqlQuery first = db::exec(d, kFrom, {4});
        QCOMPARE(readAll(first), QList<int>({4}));
        first = QSqlQuery();
        QString error;
        QVERIFY2(db::reopenConnection(d.connectionName(), &error), qPrintable(error));
        QSqlQuery again = db::exec(d, kFrom, {3});
        QCOMPARE(readAll(again), QList<int>({3, 4}));
    }

    // A query finished by its caller reads no more rows and gives its
    // statement back at once: the next run of the text reads its own rows
    // through the same preparation.
    void aFinishedQueryGivesItsStatementBack()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QSqlDatabase d = t.db();
        makeRows(d);
        QSqlQuery first = db::exec(d, kFrom, {1});
        QVERIFY(first.next());
        first.finish();
        QVERIFY(!first.next());
        QSqlQuery second = db::exec(d, kFrom, {3});
        QVERIFY(!first.next());
        QCOMPARE(readAll(second), QList<int>({3, 4}));
        if (t.isPostgres())
            QCOMPARE(db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE "
                                                  "'%kept_rows WHERE n >= $1%'"))
                         .toInt(),
                     1);
    }

    // Another workstation adds a column to a table (its migration of the
    // same version ran first) while this one keeps statements on it: a read
    // of `*` gives the new shape with the right values, a read of named
    // columns the same rows, a procedure saves; nothing fails or crashes.
    void aColumnAddedElsewhereChangesNoResultOfAKeptText()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QSqlDatabase d = t.db();
        makeRows(d);
        const QString star = QStringLiteral("SELECT * FROM kept_rows WHERE n >= ? ORDER BY n");
        for (int i = 0; i < 2; ++i) {
            QSqlQuery before = db::exec(d, star, {3});
            QCOMPARE(readAll(before), QList<int>({3, 4}));
            QSqlQuery named = db::exec(d, kFrom, {3});
            QCOMPARE(readAll(named), QList<int>({3, 4}));
            QVERIFY(insertRow(d, -1 - i).ok());
        }
        {
            QSqlDatabase other = t.openExtra(QStringLiteral("other_workstation"));
            db::exec(other, QStringLiteral("ALTER TABLE kept_rows ADD COLUMN label VARCHAR(10) NOT NULL DEFAULT 'x'"));
        }
        QSqlQuery after = db::exec(d, star, {3});
        QCOMPARE(after.record().count(), 2);
        QStringList rows;
        while (after.next())
            rows << after.value(0).toString() + after.value(1).toString();
        QCOMPARE(rows, QStringList({QStringLiteral("3x"), QStringLiteral("4x")}));
        QSqlQuery named = db::exec(d, kFrom, {3});
        QCOMPARE(readAll(named), QList<int>({3, 4}));
        QVERIFY(insertRow(d, 12).ok());
        QCOMPARE(db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM kept_rows")).toInt(), 7);
    }

    // PostgreSQL: a kept preparation the server cannot run as it was made
    // (a changed column type changed its result; a session that forgot it)
    // is prepared again and run once more, outside a procedure and inside
    // one, whose work is saved.
    void aStalePreparationIsPreparedAgain_data()
    {
        QTest::addColumn<QString>("staling");
        QTest::newRow("result type changed") << QStringLiteral("ALTER TABLE kept_rows ALTER COLUMN n TYPE BIGINT");
        QTest::newRow("preparation forgotten") << QStringLiteral("DEALLOCATE ALL");
    }
    void aStalePreparationIsPreparedAgain()
    {
        QFETCH(QString, staling);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        if (!t.isPostgres())
            QSKIP("server-side preparations are PostgreSQL's");
        const QSqlDatabase d = t.db();
        makeRows(d);
        const QString count = QStringLiteral("SELECT n FROM kept_rows WHERE n > ? ORDER BY n");
        QCOMPARE(db::scalar(d, count, {3}).toInt(), 4);
        const auto insertAfterRead = [&](int n) {
            return db::runProcedure(d, [&] {
                db::scalar(d, count, {0});
                db::exec(d, kInsert, {n});
                return db::ProcResult{};
            });
        };
        QVERIFY(insertAfterRead(10).ok());

        QSqlQuery(d).exec(staling);
        QSqlQuery again = db::exec(d, count, {2});
        QCOMPARE(readAll(again), QList<int>({3, 4, 10}));
        QSqlQuery(d).exec(staling);
        const db::ProcResult r = insertAfterRead(11);
        QVERIFY2(r.ok(), qPrintable(r.logText()));
        QSqlQuery rows = db::exec(d, kFrom, {10});
        QCOMPARE(readAll(rows), QList<int>({10, 11}));
    }

    // Another workstation migrates the database to a later version under
    // this one: its next procedure is refused in the start-up's words with
    // nothing written, and (SQLite) so is the next run of a kept statement.
    void aSchemaMigratedElsewhereStopsTheWork()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QSqlDatabase d = t.db();
        makeRows(d);
        QVERIFY(insertRow(d, 10).ok());
        QSqlQuery kept = db::exec(d, kFrom, {10});
        QCOMPARE(readAll(kept), QList<int>({10}));
        kept = QSqlQuery();
        migrateElsewhere(t);

        const db::ProcResult r = insertRow(d, 11);
        QCOMPARE(r.ErrorCode, -1);
        QVERIFY2(r.ErrorMessage.contains(QStringLiteral("本程序版本比数据库旧")), qPrintable(r.ErrorMessage));
        QVERIFY(r.ErrorMessage.contains(QString::number(db::programSchemaVersion() + 1)));
        QVERIFY(db::isSchemaChange(r.asFailure()));
        if (!t.isPostgres()) {
            try {
                db::exec(d, kFrom, {10});
                QFAIL("a kept statement ran on a schema the program does not know");
            } catch (const db::SqlFailure &f) {
                QVERIFY(db::isSchemaChange(f));
            }
        }
        const QSqlDatabase other = t.openExtra(QStringLiteral("count_rows"));
        QCOMPARE(db::scalar(other, QStringLiteral("SELECT COUNT(*) FROM kept_rows WHERE n > 10")).toInt(), 0);
    }

    // A result read before the connection was lost, let go during a
    // procedure on the restored connection, sends nothing on the new
    // session: the procedure's work is saved.
    void aResultHeldAcrossAReconnectLeavesTheNewSessionAlone()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QSqlDatabase d = t.db();
        makeRows(d);
        std::optional<QSqlQuery> held = db::exec(d, kFrom, {1});
        QVERIFY(held->next());
        {
            test::LoseConnection lost(t);
            lost.back();
        }
        QString error;
        QVERIFY2(db::reopenConnection(d.connectionName(), &error), qPrintable(error));
        const db::ProcResult r = db::runProcedure(d, [&] {
            db::exec(d, kInsert, {10});
            held.reset();
            db::exec(d, kInsert, {11});
            return db::ProcResult{};
        });
        QVERIFY2(r.ok(), qPrintable(r.logText()));
        QSqlQuery rows = db::exec(d, kFrom, {10});
        QCOMPARE(readAll(rows), QList<int>({10, 11}));
        if (t.isPostgres())
            QCOMPARE(serverPreparations(d), db::keptStatements(d));
    }

    // The same text run again is the same preparation on the server.
    void aTextIsPreparedOnce()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        if (!t.isPostgres())
            QSKIP("server-side preparations are PostgreSQL's");
        const QSqlDatabase d = t.db();
        makeRows(d);
        for (int i = 0; i < 3; ++i)
            db::scalar(d, kFrom, {i});
        QCOMPARE(db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE "
                                              "'%kept_rows WHERE n >= $1%'"))
                     .toInt(),
                 1);
    }
};

QTEST_GUILESS_MAIN(TstPreparedStatements)
#include "tst_prepared_statements.moc"

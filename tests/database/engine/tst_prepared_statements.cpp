#include "database/engine/Connection.h"
#include "database/engine/PreparedStatements.h"
#include "database/engine/Procedure.h"
#include "database/engine/Sql.h"
#include "support/TestDatabase.h"

#include <QtTest>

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

#include "database/engine/ReaderThread.h"
#include "database/engine/Sql.h"
#include "support/LongStatement.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>

using namespace dc;

namespace {

// Waits (up to `ms`) for `job` to end.
bool endsWithin(const db::ReadJob &job, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!job.finished() && t.elapsed() < ms)
        QThread::msleep(2);
    return job.finished();
}

// Starts the ten-second statement on `reader` and comes back once it runs
// on the server (SQLite: a moment after it began).
std::shared_ptr<db::ReadJob> startTenSeconds(db::ReaderThread &reader, const QSqlDatabase &observer)
{
    auto backend = std::make_shared<std::atomic<int>>(-1);
    auto job = reader.start([backend](const QSqlDatabase &d, db::ReadJob &) {
        backend->store(test::serverBackend(d));
        QSqlQuery q = db::exec(d, test::tenSecondStatement(d));
        q.next();
    });
    QElapsedTimer t;
    t.start();
    while (backend->load() < 0 && t.elapsed() < 5000)
        QThread::msleep(2);
    if (backend->load() > 0) {
        while (!test::runsOnServer(observer, backend->load()) && t.elapsed() < 5000)
            QThread::msleep(5);
    } else {
        QThread::msleep(200);
    }
    return job;
}

} // namespace

// A grid's reader thread on both databases: what its connection says of an
// open transaction, and how its reads end when cancelled.
class TstReaderThread : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The driver's own handle answers, whatever name the driver gives its type.
    void inTransactionAsTheConnectionHasIt()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QSqlDatabase d = t.db();
        QVERIFY(!db::inTransaction(d));
        QSqlQuery q(d);
        QVERIFY(q.exec(QStringLiteral("BEGIN")));
        QVERIFY(db::inTransaction(d));
        QVERIFY(q.exec(QStringLiteral("COMMIT")));
        QVERIFY(!db::inTransaction(d));
    }

    // A read that fails inside the transaction it opened leaves none open
    // for the next read on the same connection.
    void aFailedReadLeavesNoTransactionOpen()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        db::ReaderThread reader(t.db().connectionName());
        const auto failing = reader.start([](const QSqlDatabase &d, db::ReadJob &) {
            db::exec(d, QStringLiteral("BEGIN"));
            db::exec(d, QStringLiteral("SELECT COUNT(*) FROM no_such_table"));
        });
        bool openBefore = true;
        int staff = -1;
        const auto next = reader.start([&](const QSqlDatabase &d, db::ReadJob &) {
            openBefore = db::inTransaction(d);
            QSqlQuery q = db::exec(d, QStringLiteral("SELECT COUNT(*) FROM RAZ_TBL_STAFF"));
            q.next();
            staff = q.value(0).toInt();
        });
        QVERIFY(endsWithin(*next, 10000));
        QVERIFY(failing->failure().has_value());
        QVERIFY2(!next->failure(), next->failure() ? qPrintable(next->failure()->databaseError()) : "");
        QVERIFY(!openBefore);
        QVERIFY(staff >= 0);
    }

    // A read queued behind a long one ends at once when cancelled, without
    // running; the long one, cancelled, stops in its statement.
    void aQueuedReadCancelledEndsAtOnce()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        db::ReaderThread reader(t.db().connectionName());
        const auto running = startTenSeconds(reader, t.db());
        bool ran = false;
        const auto queued = reader.start([&ran](const QSqlDatabase &, db::ReadJob &) { ran = true; });
        QElapsedTimer took;
        took.start();
        reader.cancel(queued);
        QVERIFY(queued->finished());
        QVERIFY(queued->cancelled());
        QVERIFY2(took.elapsed() < 100, qPrintable(QString::number(took.elapsed())));
        QVERIFY(!running->finished());
        reader.cancel(running);
        QVERIFY(endsWithin(*running, 1000));
        QVERIFY(running->cancelled());
        QVERIFY(!ran);
    }

    // A read on the reader runs as long as it needs, past the time limit
    // that the program's own connection keeps for its statements (its
    // writes give up there).
    void aReadOutlastsTheProgramsStatementTimeLimit()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        if (!t.isPostgres())
            QSKIP("SQLite sets no time limit on a statement");
        QString error;
        QVERIFY2(t.reopenWithStatementTimeLimit(std::chrono::seconds(2), &error), qPrintable(error));
        const QString pastTheLimit = QStringLiteral("SELECT 7 FROM pg_sleep(3)");
        db::ReaderThread reader(t.db().connectionName());
        int read = 0;
        const auto job = reader.start([&](const QSqlDatabase &d, db::ReadJob &) {
            QSqlQuery q = db::exec(d, pastTheLimit);
            if (q.next())
                read = q.value(0).toInt();
        });
        QVERIFY(endsWithin(*job, 30000));
        QVERIFY2(!job->failure(), job->failure() ? qPrintable(job->failure()->databaseError()) : "");
        QCOMPARE(read, 7);
        QString endedWith;
        try {
            db::exec(t.db(), pastTheLimit);
        } catch (const db::SqlFailure &f) {
            endedWith = f.nativeCode();
        }
        QCOMPARE(endedWith, QStringLiteral("57014")); // query_canceled: the time limit
    }

    // The reader going (its grid's window destroyed) cancels the read it
    // runs: it goes within a second, not when the statement would end.
    void theReaderGoingCancelsItsRead()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        auto reader = std::make_unique<db::ReaderThread>(t.db().connectionName());
        const auto running = startTenSeconds(*reader, t.db());
        QVERIFY(!running->finished());
        QElapsedTimer took;
        took.start();
        reader.reset();
        QVERIFY2(took.elapsed() < 1000, qPrintable(QString::number(took.elapsed())));
        QVERIFY(running->cancelled());
    }
};

QTEST_MAIN(TstReaderThread)
#include "tst_reader_thread.moc"

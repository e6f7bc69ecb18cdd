/*
 * Checks the SQL pieces of db::dialect on whichever database the test runs, with the same
 * expectations for SQLite and PostgreSQL. Each case makes its own probe table, using expandTokens
 * for {{DATETIME}} columns, and then runs a dialect-built expression over it. The cases cover
 * minutesBetween for whole minutes between two stored moments, the {{MINUTES_SINCE}} token against
 * serverNow, and begin() for a transaction at a chosen isolation.
 */
#include "database/engine/Dialect.h"
#include "database/engine/ServerClock.h"
#include "database/engine/Sql.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;

// Lets Isolation be a column of the data table.
Q_DECLARE_METATYPE(dc::db::Isolation)

// The dialect's pieces run on the database they were written for: each case
// below runs on SQLite and on PostgreSQL with the same expectations.
class TstDialect : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every expected value is whole minutes cut down, not rounded: 23:50:30 to 00:10:29 is 19 min
    // 59 s and gives 19, and one second across midnight gives 0. Over the leap day the span is a
    // full day plus one second, which gives 1440 minutes.
    void minutesBetween_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("minutes");
        QTest::newRow("same moment") << "2026-03-10 12:00:00" << "2026-03-10 12:00:00" << 0;
        QTest::newRow("59 seconds") << "2026-03-10 12:00:00" << "2026-03-10 12:00:59" << 0;
        QTest::newRow("one minute to the second") << "2026-03-10 12:00:00" << "2026-03-10 12:01:00" << 1;
        // julianday() is a floating day count: unrounded, this gives 8.
        QTest::newRow("nine minutes") << "2026-03-10 12:00:00" << "2026-03-10 12:09:00" << 9;
        QTest::newRow("across midnight") << "2026-03-10 23:50:30" << "2026-03-11 00:10:29" << 19;
        QTest::newRow("one second over midnight") << "2026-03-10 23:59:59" << "2026-03-11 00:00:00" << 0;
        QTest::newRow("over a leap day") << "2028-02-28 23:59:59" << "2028-03-01 00:00:00" << 1440;
        QTest::newRow("over the year's end") << "2027-12-31 23:58:00" << "2028-01-01 00:01:00" << 3;
    }
    void minutesBetween()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, minutes);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QSqlDatabase d = t.db();
        const db::SqlDialect dialect = db::dialect(d);
        // {{DATETIME}} is swapped for each database's own date-time column type.
        db::exec(d, dialect.expandTokens(QStringLiteral("CREATE TABLE probe (a {{DATETIME}}, b {{DATETIME}})")));
        db::exec(d, QStringLiteral("INSERT INTO probe (a, b) VALUES (?, ?)"), {from, to});
        const QVariant v = db::scalar(
            d, QStringLiteral("SELECT ") + dialect.minutesBetween(QStringLiteral("a"), QStringLiteral("b"))
                   + QStringLiteral(" FROM probe"));
        // Comparing the text form accepts whatever number type each driver returns.
        QCOMPARE(v.toString(), QString::number(minutes));
    }

    // The schema's token counts from the server's clock and never goes below 0.
    void minutesSinceTokenCountsToTheServerClock()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QSqlDatabase d = t.db();
        const db::SqlDialect dialect = db::dialect(d);
        db::exec(d, dialect.expandTokens(QStringLiteral("CREATE TABLE probe (k INTEGER, at {{DATETIME}})")));
        const QDateTime now = db::serverNow(d);
        // The first row is 310 seconds before the server's now and truncates to 5; the second lies
        // an hour ahead, and the token raises its −60 to 0.
        db::exec(d, QStringLiteral("INSERT INTO probe (k, at) VALUES (1, ?), (2, ?)"),
                 {db::dateTimeParam(now.addSecs(-5 * 60 - 10)), db::dateTimeParam(now.addSecs(3600))});
        QSqlQuery q = db::exec(
            d, dialect.expandTokens(QStringLiteral("SELECT {{MINUTES_SINCE(at)}} FROM probe ORDER BY k")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 5);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }

    // Rolled back, the transaction's rows are gone; PostgreSQL runs it at the
    // isolation asked for.
    void beginOpensTheTransactionAsked_data()
    {
        QTest::addColumn<db::Isolation>("isolation");
        QTest::addColumn<QString>("level");
        QTest::newRow("read committed") << db::Isolation::ReadCommitted << "read committed";
        QTest::newRow("serializable") << db::Isolation::Serializable << "serializable";
    }
    void beginOpensTheTransactionAsked()
    {
        QFETCH(db::Isolation, isolation);
        QFETCH(QString, level);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QSqlDatabase d = t.db();
        db::exec(d, QStringLiteral("CREATE TABLE probe (x INTEGER)"));
        // The insert below runs inside the transaction that begin() opened.
        db::exec(d, db::dialect(d).begin(isolation));
        db::exec(d, QStringLiteral("INSERT INTO probe (x) VALUES (1)"));
        // Only PostgreSQL reports the level; on SQLite just the rollback is checked.
        if (t.isPostgres())
            QCOMPARE(db::scalar(d, QStringLiteral("SHOW transaction_isolation")).toString(), level);
        db::exec(d, QStringLiteral("ROLLBACK"));
        QCOMPARE(db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM probe")).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TstDialect)
#include "tst_dialect.moc"

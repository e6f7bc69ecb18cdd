/*
 * Tests the SQL helper routines: reading one value as int, float or text with a fallback for NULL,
 * non-numbers and missing rows; values bound rather than spliced into the statement; GetNextID's
 * next-number rule; OpenQuery's error log, which keeps the statement and caller but not the bound
 * values; and that serverNow and the current business day follow the workstation's clock even when
 * the server session's zone is moved to either end of the zone range.
 */
#include "core/failures/ErrorLog.h"
#include "core/SqlRoutines.h"
#include "core/settings/BusinessDay.h"
#include "core/settings/SystemParameters.h"
#include "database/engine/Connection.h"
#include "support/TestDatabase.h"
#include "database/engine/ServerClock.h"

#include <QtTest>

using namespace dc;

class TstSqlRoutines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valueRoutines()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ExecSQLText(QStringLiteral("CREATE TABLE v (k INTEGER, t VARCHAR(20))"));
        // The second value is a null QString variant, so row 2 holds NULL.
        ExecSQLText(QStringLiteral("INSERT INTO v VALUES (?, ?), (?, ?), (?, ?), (?, ?)"),
                    {1, QStringLiteral("42"), 2, QVariant(QMetaType::fromType<QString>()), 3, QStringLiteral("abc"),
                     4, QStringLiteral("2.5")});
        const QString one = QStringLiteral("SELECT t FROM v WHERE k = ?");
        struct Case { int key; int asInt; double asFloat; QString asText; };
        // Fallbacks differ by routine: NULL and no row give -1 as int but 0.0 as float; a
        // non-number gives 0 as int; "2.5" gives 0 as int but 2.5 as float.
        const Case cases[] = {
            {1, 42, 42.0, QStringLiteral("42")},
            {2, -1, 0.0, QString()},            // NULL
            {3, 0, 0.0, QStringLiteral("abc")},  // not a number
            {4, 0, 2.5, QStringLiteral("2.5")},
            {9, -1, 0.0, QString()},            // no row
        };
        for (const Case &c : cases) {
            QCOMPARE(GetSQLInt(one, {c.key}), c.asInt);
            QCOMPARE(GetSQLFloat(one, {c.key}), c.asFloat);
            QCOMPARE(GetSQLString(one, {c.key}), c.asText);
        }
        // A blank statement gives the fallback from GetSQLInt and GetSQLString, yet GetSQLFloat
        // throws SqlFailure.
        QCOMPARE(GetSQLInt(QStringLiteral("  ")), -1);
        QCOMPARE(GetSQLString(QStringLiteral("")), QString());
        QVERIFY_THROWS_EXCEPTION(db::SqlFailure, GetSQLFloat(QStringLiteral(" ")));
        // ExecSQLText reports a failing statement by throwing, not by a return value.
        QVERIFY_THROWS_EXCEPTION(db::SqlFailure, ExecSQLText(QStringLiteral("INSERT INTO nowhere VALUES (1)")));
    }

    void valuesAreBoundNotSpliced()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ExecSQLText(QStringLiteral("CREATE TABLE v (t VARCHAR(40))"));
        // Spliced into the text, this value would close the literal and add a statement; bound, it
        // is stored and matched as typed, and table v is still there for the read.
        const QString hostile = QStringLiteral("x'); DROP TABLE v; --");
        ExecSQLText(QStringLiteral("INSERT INTO v VALUES (?)"), {hostile});
        QCOMPARE(GetSQLString(QStringLiteral("SELECT t FROM v WHERE t = ?"), {hostile}), hostile);
    }

    void nextId()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ExecSQLText(QStringLiteral("CREATE TABLE n (id VARCHAR(10), grp INTEGER)"));
        // An empty table gives 1; otherwise the largest value as a number plus one: "7" and "12"
        // give 13, though "7" is the larger text, and with WHERE grp = 1 only 7 counts, giving 8.
        QCOMPARE(GetNextID(QStringLiteral("n"), QStringLiteral("id")), 1);
        ExecSQLText(QStringLiteral("INSERT INTO n VALUES ('7', 1), ('12', 2)"));
        QCOMPARE(GetNextID(QStringLiteral("n"), QStringLiteral("id")), 13);
        QCOMPARE(GetNextID(QStringLiteral("n"), QStringLiteral("id"), QStringLiteral("WHERE grp = ?"), {1}), 8);
        // A blank column, a table name that is not a plain name, or a missing table each give -1
        // instead of an error.
        QCOMPARE(GetNextID(QStringLiteral("n"), QStringLiteral(" ")), -1);
        QCOMPARE(GetNextID(QStringLiteral("n; DROP TABLE n"), QStringLiteral("id")), -1);
        QCOMPARE(GetNextID(QStringLiteral("missing"), QStringLiteral("id")), -1);
    }

    void openQueryLogsTheStatementNotTheValues()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QSqlQuery q;
        // The failing query must return false and leave the statement, the caller tag and the
        // database in today's error log, never the bound secret.
        QVERIFY(!OpenQuery(q, QStringLiteral("SELECT * FROM missing WHERE secret = ?"), {QStringLiteral("s3cr3t")},
                           QStringLiteral("UnitTest")));
        QFile log(errorLogFileFor(QDate::currentDate()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY(text.contains(QStringLiteral("error message:[SELECT * FROM missing WHERE secret = ?]")));
        QVERIFY(text.contains(QStringLiteral("error pas:[UnitTest]")));
        QVERIFY(text.contains(QStringLiteral("] database:[")));
        QVERIFY(!text.contains(QStringLiteral("s3cr3t")));
        // The same QSqlQuery still works for a good statement after the failure.
        QVERIFY(OpenQuery(q, QStringLiteral("SELECT 1"), {}, QStringLiteral("UnitTest")));
        QVERIFY(q.next());
    }

    // The server's clock and the business day as the program reads them are
    // the venue's (the workstation's zone), the server in that zone or in one
    // hours east or west of it.
    void serverNowIsTheDatabaseClock_data()
    {
        QTest::addColumn<QString>("serverZone");
        QTest::newRow("the workstation's") << QString();
        // Kiritimati is UTC+14 and Etc/GMT+12 is UTC-12 (the Etc sign is reversed), the two ends
        // of the zone range.
        QTest::newRow("east") << QStringLiteral("Pacific/Kiritimati");
        QTest::newRow("west") << QStringLiteral("Etc/GMT+12");
    }
    void serverNowIsTheDatabaseClock()
    {
        QFETCH(QString, serverZone);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        if (!serverZone.isEmpty()) {
            if (!t.isPostgres())
                QSKIP("SQLite reads the workstation's own clock");
            // The database's zone, which every session starts in (our own names).
            ExecSQLText(QStringLiteral("DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET TimeZone TO %L', "
                                       "current_database(), '%1'); END $$")
                            .arg(serverZone));
            QString error;
            // Reopening starts a new session, which takes up the database's new TimeZone; the open
            // connection would keep the zone it started with.
            QVERIFY2(db::reopenConnection(QLatin1String(kSharedConnection), &error), qPrintable(error));
        }
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime now = db::serverNow(acnRAZCharge());
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(now.isValid());
        // Read with a server zone up to 14 hours away, now must still lie within 5 seconds of the
        // local clock.
        QVERIFY(qAbs(now.secsTo(after)) < 5);
        const QDate day = currentBusinessDay().BusinessDate;
        const auto dayAt = [](const QDateTime &moment) {
            return TBusinessDateTime::CreateAt(BusinessTimeBegin, BusinessTimeEnd, moment).BusinessDate;
        };
        // The business day may roll over between the two local reads, so the day at either moment
        // is accepted.
        QVERIFY(day == dayAt(before) || day == dayAt(QDateTime::currentDateTime()));
    }
};

QTEST_GUILESS_MAIN(TstSqlRoutines)
#include "tst_sqlroutines.moc"

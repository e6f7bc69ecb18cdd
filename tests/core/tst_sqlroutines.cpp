#include "core/failures/ErrorLog.h"
#include "core/SqlRoutines.h"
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
        ExecSQLText(QStringLiteral("INSERT INTO v VALUES (?, ?), (?, ?), (?, ?), (?, ?)"),
                    {1, QStringLiteral("42"), 2, QVariant(QMetaType::fromType<QString>()), 3, QStringLiteral("abc"),
                     4, QStringLiteral("2.5")});
        const QString one = QStringLiteral("SELECT t FROM v WHERE k = ?");
        struct Case { int key; int asInt; double asFloat; QString asText; };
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
        QCOMPARE(GetSQLInt(QStringLiteral("  ")), -1);
        QCOMPARE(GetSQLString(QStringLiteral("")), QString());
        QVERIFY_THROWS_EXCEPTION(db::SqlFailure, GetSQLFloat(QStringLiteral(" ")));
        QVERIFY_THROWS_EXCEPTION(db::SqlFailure, ExecSQLText(QStringLiteral("INSERT INTO nowhere VALUES (1)")));
    }

    void valuesAreBoundNotSpliced()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ExecSQLText(QStringLiteral("CREATE TABLE v (t VARCHAR(40))"));
        const QString hostile = QStringLiteral("x'); DROP TABLE v; --");
        ExecSQLText(QStringLiteral("INSERT INTO v VALUES (?)"), {hostile});
        QCOMPARE(GetSQLString(QStringLiteral("SELECT t FROM v WHERE t = ?"), {hostile}), hostile);
    }

    void nextId()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ExecSQLText(QStringLiteral("CREATE TABLE n (id VARCHAR(10), grp INTEGER)"));
        QCOMPARE(GetNextID(QStringLiteral("n"), QStringLiteral("id")), 1);
        ExecSQLText(QStringLiteral("INSERT INTO n VALUES ('7', 1), ('12', 2)"));
        QCOMPARE(GetNextID(QStringLiteral("n"), QStringLiteral("id")), 13);
        QCOMPARE(GetNextID(QStringLiteral("n"), QStringLiteral("id"), QStringLiteral("WHERE grp = ?"), {1}), 8);
        QCOMPARE(GetNextID(QStringLiteral("n"), QStringLiteral(" ")), -1);
        QCOMPARE(GetNextID(QStringLiteral("n; DROP TABLE n"), QStringLiteral("id")), -1);
        QCOMPARE(GetNextID(QStringLiteral("missing"), QStringLiteral("id")), -1);
    }

    void openQueryLogsTheStatementNotTheValues()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QSqlQuery q;
        QVERIFY(!OpenQuery(q, QStringLiteral("SELECT * FROM missing WHERE secret = ?"), {QStringLiteral("s3cr3t")},
                           QStringLiteral("UnitTest")));
        QFile log(errorLogFileFor(QDate::currentDate()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY(text.contains(QStringLiteral("error message:[SELECT * FROM missing WHERE secret = ?]")));
        QVERIFY(text.contains(QStringLiteral("error pas:[UnitTest]")));
        QVERIFY(text.contains(QStringLiteral("] database:[")));
        QVERIFY(!text.contains(QStringLiteral("s3cr3t")));
        QVERIFY(OpenQuery(q, QStringLiteral("SELECT 1"), {}, QStringLiteral("UnitTest")));
        QVERIFY(q.next());
    }

    void serverNowIsTheDatabaseClock()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QDateTime now = db::serverNow(acnRAZCharge());
        QVERIFY(now.isValid());
        QVERIFY(qAbs(now.secsTo(QDateTime::currentDateTime())) < 5);
    }
};

QTEST_GUILESS_MAIN(TstSqlRoutines)
#include "tst_sqlroutines.moc"

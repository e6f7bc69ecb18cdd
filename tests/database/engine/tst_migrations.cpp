#include "database/engine/Dialect.h"
#include "database/engine/Migrations.h"
#include "database/engine/Procedure.h"
#include "database/engine/Sql.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;

class TstMigrations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void migratingTwiceChangesNothing()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const int version = db::schemaVersion(t.db());
        QVERIFY(version >= 1);
        QCOMPARE(db::migrate(t.db()), 0);
        QCOMPARE(db::schemaVersion(t.db()), version);
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM schema_version")).toInt(),
                 db::availableMigrations(t.db()).size());
    }

    void splitsStatementsTriggersAndDollarBodies()
    {
        const QString sql = QStringLiteral(
            "-- a comment\n"
            "CREATE TABLE a (x INTEGER);\n"
            "CREATE TRIGGER t AFTER INSERT ON a\nBEGIN\n  UPDATE a SET x = 1;\n  UPDATE a SET x = 2;\nEND;\n"
            "CREATE FUNCTION f() RETURNS int AS $$\nBEGIN\n  RETURN 1;\nEND;\n$$ LANGUAGE plpgsql;\n"
            "INSERT INTO a VALUES (';');\n");
        const QStringList s = db::splitStatements(sql);
        QCOMPARE(s.size(), 4);
        QCOMPARE(s[0], QStringLiteral("CREATE TABLE a (x INTEGER)"));
        QVERIFY(s[1].endsWith(QStringLiteral("END;")));
        QVERIFY(s[1].contains(QStringLiteral("x = 2")));
        QVERIFY(s[2].contains(QStringLiteral("RETURN 1;")));
        QCOMPARE(s[3], QStringLiteral("INSERT INTO a VALUES (';')"));
    }

    void procedureRollsBackRefusalsAndFailures()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QSqlDatabase d = t.db();
        db::exec(d, QStringLiteral("CREATE TABLE probe (x INTEGER NOT NULL UNIQUE)"));
        auto insert = [&](int v) { db::exec(d, QStringLiteral("INSERT INTO probe (x) VALUES (?)"), {v}); };

        db::ProcResult ok = db::runProcedure(d, [&] { insert(1); return db::ProcResult{}; });
        QVERIFY(ok.ok());
        db::ProcResult refused = db::runProcedure(d, [&] {
            insert(2);
            return db::ProcResult::refuse(5, QStringLiteral("no"));
        });
        QCOMPARE(refused.ErrorCode, 5);
        db::ProcResult failed = db::runProcedure(d, [&] { insert(3); insert(1); return db::ProcResult{}; });
        QCOMPARE(failed.ErrorCode, -1);
        QVERIFY(!failed.ErrorMessage.isEmpty());
        QVERIFY(failed.failedStatement.contains(QStringLiteral("?")));
        QCOMPARE(db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM probe")).toInt(), 1);
    }

    void dateTimesRoundTrip()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QSqlDatabase d = t.db();
        db::exec(d, db::dialect(d).expandTokens(QStringLiteral("CREATE TABLE probe (at {{DATETIME}})")));
        const QDateTime when(QDate(2026, 1, 31), QTime(23, 59, 58));
        db::exec(d, QStringLiteral("INSERT INTO probe (at) VALUES (?)"), {db::dateTimeParam(when)});
        QCOMPARE(db::toDateTime(db::scalar(d, QStringLiteral("SELECT at FROM probe"))), when);
        const QString later = QStringLiteral("SELECT COUNT(*) FROM probe WHERE at < ?");
        QCOMPARE(db::scalar(d, later, {db::dateTimeParam(when.addSecs(1))}).toInt(), 1);
        QCOMPARE(db::scalar(d, later, {db::dateTimeParam(when)}).toInt(), 0);
        const QString plusDay = QStringLiteral("SELECT ") + db::dialect(d).addDays(QStringLiteral("at"), QStringLiteral("1"))
            + QStringLiteral(" FROM probe");
        QCOMPARE(db::toDateTime(db::scalar(d, plusDay)), when.addDays(1));
    }
};

QTEST_GUILESS_MAIN(TstMigrations)
#include "tst_migrations.moc"

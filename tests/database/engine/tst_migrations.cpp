/*
 * Tests the migration engine and the helpers beside it. `migrate` applies the migrations not yet
 * recorded in `schema_version` and returns how many ran. `checkSchema` compares the database's
 * version with the program's without writing. `splitStatements` cuts migration text into single
 * statements. The tests also cover how `runProcedure` rolls back refusals and failures, and the
 * round trip of date-time parameters and the dialect's day arithmetic.
 */
#include "database/engine/Dialect.h"
#include "database/engine/Migrations.h"
#include "database/engine/Procedure.h"
#include "database/engine/Sql.h"
#include "SchemaFixture.h"
#include "support/TestDatabase.h"

#include <QRegularExpression>
#include <QtTest>

using namespace dc;

class TstMigrations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void migratingTwiceChangesNothing()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // DC_OPEN_DB leaves a migrated schema, so the version is at least one.
        const int version = db::schemaVersion(t.db());
        QVERIFY(version >= 1);
        // Nothing is pending, so migrate applies no migration and the version stays put; the
        // version table holds one row per available migration.
        QCOMPARE(db::migrate(t.db()), 0);
        QCOMPARE(db::schemaVersion(t.db()), version);
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM schema_version")).toInt(),
                 db::availableMigrations(t.db()).size());
    }

    // A migration runs over rows a venue already holds: each statement that
    // writes rows into a table an earlier migration made changes nothing
    // when it meets its own result again (seed rows only where missing).
    void rowStatementsChangeNothingOverTheirOwnRows()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QSqlDatabase d = t.db();
        // Tables a migration creates itself start empty, so row writes into them have no earlier
        // rows to meet and are left out of the check.
        static const QRegularExpression created(QStringLiteral("CREATE TABLE (\\w+)"),
                                                QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression writes(QStringLiteral("^(?:INSERT INTO|UPDATE|DELETE FROM)\\s+(\\w+)"),
                                               QRegularExpression::CaseInsensitiveOption);
        int checked = 0;
        for (const db::Migration &m : db::availableMigrations(d)) {
            QStringList own;
            for (auto it = created.globalMatch(m.sql); it.hasNext();)
                own << it.next().captured(1).toLower();
            for (const QString &stmt : db::splitStatements(m.sql)) {
                const auto w = writes.match(stmt);
                // Only INSERT, UPDATE or DELETE statements aimed at a table made by an earlier
                // migration are rerun.
                if (!w.hasMatch() || own.contains(w.captured(1).toLower()))
                    continue;
                // Snapshots just the written table with its current columns, so the comparison
                // after the rerun covers every column of every row.
                const test::TableColumns table{{w.captured(1), test::tableColumns(d).value(w.captured(1).toLower())}};
                const test::TableRows before = test::tableRows(d, table);
                db::exec(d, stmt);
                QCOMPARE(test::tableRows(d, table), before);
                ++checked;
            }
        }
        QVERIFY(checked > 0); // the rights seeds at least
    }

    // Each migration is one transaction, DDL included: one that fails
    // half-way over a venue's rows leaves nothing of itself, the ones before
    // it stay, and it applies once the rows are mended.
    void failureHalfWayLeavesNothingAndRunsAgain()
    {
        test::TestDatabase t;
        DC_OPEN_EMPTY_DB(t);
        const QSqlDatabase d = t.db();
        // Stops at version 11: on an empty database that is eleven migrations applied.
        QCOMPARE(db::migrate(d, 11), 11);
        // The same line picked twice by one workstation: the stock migration's
        // unique pick key refuses it after its tables and columns were made.
        const QString pick = QStringLiteral("INSERT INTO BL_TBL_BatchToStockTemp (IP, ConsignationDetailID, OperationNumber)"
                                            " VALUES ('10.0.0.7', 5, 1)");
        db::exec(d, pick);
        // Two identical picks make the next migration's unique key fail after its DDL has already
        // run.
        db::exec(d, pick);
        QVERIFY_THROWS_EXCEPTION(db::SqlFailure, db::migrate(d));
        // The version stays at 11 and the new table and column are absent, so the DDL was rolled
        // back together with the failed insert.
        QCOMPARE(db::schemaVersion(d), 11);
        QVERIFY(!test::tableColumns(d).contains(QStringLiteral("bl_tbl_materialinout")));
        QVERIFY(!test::tableColumns(d).value(QStringLiteral("bl_tbl_draw_detail")).contains(QStringLiteral("MaterialInOutID"), Qt::CaseInsensitive));

        // Removes the duplicate with the highest id and keeps one pick, so the unique key now
        // holds and the remaining migrations reach the program's version.
        db::exec(d, QStringLiteral("DELETE FROM BL_TBL_BatchToStockTemp WHERE BatchToStockTempID ="
                                   " (SELECT MAX(BatchToStockTempID) FROM BL_TBL_BatchToStockTemp)"));
        QVERIFY(db::migrate(d) > 0);
        QCOMPARE(db::schemaVersion(d), db::programSchemaVersion());
        QVERIFY(test::tableColumns(d).contains(QStringLiteral("bl_tbl_materialinout")));
    }

    // The version is read without writing: a database without schema gets
    // no version table from being asked.
    void schemaCheckReadsOnly()
    {
        test::TestDatabase t;
        DC_OPEN_EMPTY_DB(t);
        const QSqlDatabase d = t.db();
        // With no version table the database counts as version 0, which is older than any program.
        const db::SchemaCheck empty = db::checkSchema(d);
        QCOMPARE(empty.database, 0);
        QVERIFY(empty.older() && !empty.newer());
        // Asking must not create the version table or anything else.
        QVERIFY(t.db().tables().isEmpty());

        db::migrate(d);
        const db::SchemaCheck current = db::checkSchema(d);
        QCOMPARE(current.database, current.program);
        QVERIFY(!current.older() && !current.newer());
        QCOMPARE(current.program, db::availableMigrations(d).last().version);
        // A recorded version one above the program's makes the database newer, as after a later
        // program migrated it.
        db::exec(d, QStringLiteral("INSERT INTO schema_version (version, name, applied_at) VALUES (?, 'later', '2030-01-01')"),
                 {current.program + 1});
        QVERIFY(db::checkSchema(d).newer());
    }

    void splitsStatementsTriggersAndDollarBodies()
    {
        // Semicolons inside the trigger's BEGIN…END, inside the $$ body and inside the quoted ';'
        // must not split. The comment line is dropped, and a trailing semicolon is removed except
        // for a body's own END;.
        const QString sql = QStringLiteral(
            "-- a comment\n"
            "CREATE TABLE a (x INTEGER);\n"
            "CREATE TRIGGER t AFTER INSERT ON a\nBEGIN\n  UPDATE a SET x = 1;\n  UPDATE a SET x = 2;\nEND;\n"
            "CREATE FUNCTION f() RETURNS int AS $$\nBEGIN\n  RETURN 1;\nEND;\n$$ LANGUAGE plpgsql;\n"
            "CREATE TRIGGER g BEFORE INSERT ON a\nFOR EACH ROW EXECUTE FUNCTION f();\n"
            "INSERT INTO a VALUES (';');\n");
        const QStringList s = db::splitStatements(sql);
        QCOMPARE(s.size(), 5);
        QCOMPARE(s[0], QStringLiteral("CREATE TABLE a (x INTEGER)"));
        QVERIFY(s[1].endsWith(QStringLiteral("END;")));
        QVERIFY(s[1].contains(QStringLiteral("x = 2")));
        QVERIFY(s[2].contains(QStringLiteral("RETURN 1;")));
        QCOMPARE(s[3], QStringLiteral("CREATE TRIGGER g BEFORE INSERT ON a\nFOR EACH ROW EXECUTE FUNCTION f()"));
        QCOMPARE(s[4], QStringLiteral("INSERT INTO a VALUES (';')"));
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
        // A refusal returns its code and also undoes the insert of 2.
        db::ProcResult refused = db::runProcedure(d, [&] {
            insert(2);
            return db::ProcResult::refuse(5, QStringLiteral("no"));
        });
        QCOMPARE(refused.ErrorCode, 5);
        // The second insert of 1 breaks UNIQUE, giving -1. failedStatement keeps the text with its
        // ? placeholder, and the rollback also removes 3, leaving only the row 1.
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
        // expandTokens swaps {{DATETIME}} for the dialect's own column type.
        db::exec(d, db::dialect(d).expandTokens(QStringLiteral("CREATE TABLE probe (at {{DATETIME}})")));
        const QDateTime when(QDate(2026, 1, 31), QTime(23, 59, 58));
        db::exec(d, QStringLiteral("INSERT INTO probe (at) VALUES (?)"), {db::dateTimeParam(when)});
        QCOMPARE(db::toDateTime(db::scalar(d, QStringLiteral("SELECT at FROM probe"))), when);
        const QString later = QStringLiteral("SELECT COUNT(*) FROM probe WHERE at < ?");
        // One second later is strictly after the stored value and the same instant is not, so the
        // stored value compares exactly to the second.
        QCOMPARE(db::scalar(d, later, {db::dateTimeParam(when.addSecs(1))}).toInt(), 1);
        QCOMPARE(db::scalar(d, later, {db::dateTimeParam(when)}).toInt(), 0);
        // addDays builds the dialect's expression for at + 1 day: 2026-01-31 23:59:58 becomes
        // 2026-02-01 23:59:58, across the month end.
        const QString plusDay = QStringLiteral("SELECT ") + db::dialect(d).addDays(QStringLiteral("at"), QStringLiteral("1"))
            + QStringLiteral(" FROM probe");
        QCOMPARE(db::toDateTime(db::scalar(d, plusDay)), when.addDays(1));
    }
};

QTEST_GUILESS_MAIN(TstMigrations)
#include "tst_migrations.moc"

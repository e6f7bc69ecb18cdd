/*
 * Runs `depositdb demo` against databases in several states and checks that it loads only where no
 * venue data exists. The refusal test first fills the database in one of four ways and records its
 * schema version, every row and the gateway key file. It then runs the demo and compares all three
 * again through a fresh connection. loadExampleVenue and gatewayFile reach files beside the test
 * database that the tool reads or writes.
 */
#include "DepositDbRun.h"
#include "SchemaFixture.h"
#include "database/demo/Demo.h"
#include "database/engine/Migrations.h"
#include "database/engine/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace dc;

namespace {

// The file `depositdb demo` writes the stand-in gateway's keys to, beside
// the Oravel.ini.
QString gatewayFile(const test::TestDatabase &t)
{
    // The tool is pointed at the config by path, so this file is looked for in the same folder.
    return QFileInfo(t.writeConfig()).absolutePath() + QStringLiteral("/payment-gateway.txt");
}

QByteArray contentOf(const QString &path)
{
    // A missing or unreadable file reads as empty, the same as an empty one.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The example venue's file, loaded with the shipped templates in the print
// folder depositdb is pointed at.
bool loadExampleVenue(const test::TestDatabase &t, QString *error)
{
    const QString source = qEnvironmentVariable("DC_TEST_SOURCE_DIR");
    // The source tree comes from DC_TEST_SOURCE_DIR; its shipped templates are copied into the
    // print folder before migrate runs, since migrate binds them.
    const QString shipped = source + QStringLiteral("/resources/print");
    QDir().mkpath(t.folder() + QStringLiteral("/print"));
    for (const QString &file : QDir(shipped).entryList(QDir::Files))
        QFile::copy(shipped + QLatin1Char('/') + file, t.folder() + QStringLiteral("/print/") + file);
    const test::ToolRun migrate = test::runDepositDb(t, {QStringLiteral("migrate")});
    const test::ToolRun load =
        test::runDepositDb(t, {QStringLiteral("load-venue"), source + QStringLiteral("/docs/venue-example")});
    *error = migrate.err + load.err;
    return migrate.exitCode == 0 && load.exitCode == 0;
}

// The four kinds of data the demo must find and refuse, each set up by one case of the switch
// below.
enum class Held { DemoLoaded, StaffMember, ExampleVenue, DepositOnOlderSchema };

} // namespace

// Lets Held be a column of the test's data table.
Q_DECLARE_METATYPE(Held)

// `depositdb demo` loads the demo into a database that holds no venue's
// records yet, and refuses any other in plain words, writing nothing.
class TstDepositDbDemo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadsIntoAnEmptyDatabase_data()
    {
        QTest::addColumn<bool>("migratedBefore");
        QTest::newRow("no schema yet") << false;
        // migrate binds the shipped print templates: the demo loads over them.
        QTest::newRow("migrated, nothing of a venue in it") << true;
    }
    void loadsIntoAnEmptyDatabase()
    {
        QFETCH(bool, migratedBefore);
        test::TestDatabase t;
        DC_OPEN_EMPTY_DB(t);
        if (migratedBefore) {
            const test::ToolRun migrate = test::runDepositDb(t, {QStringLiteral("migrate")});
            QVERIFY2(migrate.exitCode == 0, qPrintable(migrate.err));
        }
        const test::ToolRun run = test::runDepositDb(t, {QStringLiteral("demo")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(QStringLiteral("demo data loaded")), qPrintable(run.out));
        // Either way, the demo leaves the schema at the program's own version.
        QCOMPARE(db::schemaVersion(t.db()), db::programSchemaVersion());
        // The demo must have written the gateway keys file with some content.
        QVERIFY(!contentOf(gatewayFile(t)).isEmpty());
    }

    void refusesADatabaseThatHoldsData_data()
    {
        QTest::addColumn<Held>("held");
        QTest::addColumn<QString>("says");
        QTest::newRow("the demo, loaded before") << Held::DemoLoaded << QStringLiteral("the venue's name, workstations");
        QTest::newRow("a staff member") << Held::StaffMember << QStringLiteral("holds staff:");
        QTest::newRow("a venue loaded from its file") << Held::ExampleVenue << QStringLiteral("goods");
        QTest::newRow("a deposit, older schema") << Held::DepositOnOlderSchema << QStringLiteral("holds deposits:");
    }
    void refusesADatabaseThatHoldsData()
    {
        QFETCH(Held, held);
        QFETCH(QString, says);
        test::TestDatabase t;
        DC_OPEN_EMPTY_DB(t);
        switch (held) {
        case Held::DemoLoaded: {
            const test::ToolRun first = test::runDepositDb(t, {QStringLiteral("demo")});
            QVERIFY2(first.exitCode == 0, qPrintable(first.err));
            break;
        }
        case Held::StaffMember:
            // Migrated to the current schema, so only the staff member makes it non-empty.
            db::migrate(t.db());
            db::demo::addStaffMember(t.db(), {QStringLiteral("77"), QStringLiteral("77"), QStringLiteral("赵新"), {},
                                             QStringLiteral("01"), QStringLiteral("Secret-77")});
            break;
        case Held::ExampleVenue: {
            QString error;
            QVERIFY2(loadExampleVenue(t, &error), qPrintable(error));
            break;
        }
        case Held::DepositOnOlderSchema:
            // Stopped one version short of the program, so the deposit has to be found on a schema
            // below the program's.
            db::migrate(t.db(), db::programSchemaVersion() - 1);
            db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate, ClientName) "
                                            "VALUES ('V1', '2026-03-01 12:00:00', '张三')"));
            break;
        }
        const int version = db::schemaVersion(t.db());
        // The snapshot is taken after setup and before the run; the gateway file may not exist yet
        // and then reads as empty.
        const test::TableRows before = test::allRows(t.db());
        const QByteArray gatewayKeys = contentOf(gatewayFile(t));

        const test::ToolRun run = test::runDepositDb(t, {QStringLiteral("demo")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("the database already holds ")) && run.err.contains(says)
                     && run.err.contains(QStringLiteral("the demo loads only into an empty database; nothing written")),
                 qPrintable(run.err));
        // The refusal must be a plain message, with no statement failure reported.
        QVERIFY2(!run.err.contains(QStringLiteral("failed:")), qPrintable(run.err));

        // A separate connection reads the result, so the comparison sees only what was committed.
        const QSqlDatabase after = t.openExtra(QStringLiteral("after"));
        QCOMPARE(db::schemaVersion(after), version);
        QCOMPARE(test::allRows(after), before);
        QCOMPARE(contentOf(gatewayFile(t)), gatewayKeys);
    }
};

QTEST_GUILESS_MAIN(TstDepositDbDemo)
#include "tst_depositdb_demo.moc"

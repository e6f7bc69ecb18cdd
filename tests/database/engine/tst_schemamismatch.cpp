#include "DepositDbRun.h"
#include "SchemaFixture.h"
#include "core/failures/ErrorLog.h"
#include "core/settings/PublicData.h"
#include "core/startup/StartupSteps.h"
#include "core/SqlRoutines.h"
#include "database/engine/Migrations.h"
#include "support/RecordMessages.h"

#include <QFile>
#include <QtTest>

using namespace dc;

namespace {

// A database one version behind the program, or one ahead of it (written
// by a later version: its own table and version row).
void buildSchema(const test::TestDatabase &t, int offset)
{
    const int program = db::programSchemaVersion();
    db::migrate(t.db(), offset < 0 ? program + offset : program);
    if (offset > 0) {
        db::exec(t.db(), QStringLiteral("CREATE TABLE BL_TBL_FromLaterVersion (x INTEGER)"));
        db::exec(t.db(), QStringLiteral("INSERT INTO schema_version (version, name, applied_at) VALUES (?, ?, ?)"),
                 {program + offset, QStringLiteral("from_a_later_version"), QStringLiteral("2030-01-01 00:00:00")});
    }
}

// The error log's clock, fixed so that the entry's file is known.
QDateTime logNow()
{
    return QDateTime(QDate(2026, 3, 1), QTime(12, 0));
}

QString errorLogText()
{
    QFile log(errorLogFileFor(logNow().date()));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

} // namespace

class TstSchemaMismatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The program and depositdb on a schema one version behind or ahead:
    // they stop with a message that says what to do and write nothing.
    void stopsAndWritesNothing_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("programSays");
        QTest::addColumn<QString>("toolSays");
        QTest::newRow("one behind") << -1 << QStringLiteral("请先运行 depositdb migrate 升级数据库")
                                    << QStringLiteral("run `depositdb migrate` first");
        QTest::newRow("one ahead") << 1 << QStringLiteral("本程序版本比数据库旧")
                                   << QStringLiteral("this depositdb is older than its database");
    }

    void stopsAndWritesNothing()
    {
        QFETCH(int, offset);
        QFETCH(QString, programSays);
        QFETCH(QString, toolSays);
        test::TestDatabase t;
        DC_OPEN_EMPTY_DB(t);
        buildSchema(t, offset);
        // Migration numbers may have gaps: the message names the version built.
        const int built = db::schemaVersion(t.db());
        const test::TableRows before = test::allRows(t.db());

        QSqlDatabase::removeDatabase(QLatin1String(kSharedConnection));
        QStringList messages;
        test::recordMessages(messages);
        setErrorLogClock(&logNow);
        {
            TfrmPublicData data(startup::dataModuleSteps());
            QCOMPARE(data.DataModuleCreate(), TfrmPublicData::StartupResult::Aborted);
        }
        setErrorLogClock(nullptr);
        setMessageHook(nullptr);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(programSays), qPrintable(messages.first()));
        QVERIFY(messages.first().contains(QString::number(built)));
        QVERIFY(errorLogText().contains(messages.first()));

        // add-staff would read its answers from here; it never gets to them.
        const QByteArray staff("77\n赵新\n01\nSecret-77\nSecret-77\n");
        QList<QStringList> commands = {{QStringLiteral("add-staff")},
                                       {QStringLiteral("call"), QStringLiteral("101"), QStringLiteral("服务")},
                                       {QStringLiteral("load-venue"),
                                        qEnvironmentVariable("DC_TEST_SOURCE_DIR") + QStringLiteral("/docs/venue-example")}};
        if (offset > 0)
            commands << QStringList{QStringLiteral("migrate")} << QStringList{QStringLiteral("demo")};
        for (const QStringList &command : commands) {
            const test::ToolRun run = test::runDepositDb(t, command, staff);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(toolSays), qPrintable(run.err));
        }

        const QSqlDatabase after = t.openExtra(QStringLiteral("after"));
        QCOMPARE(test::allRows(after), before);
    }
};

QTEST_MAIN(TstSchemaMismatch)
#include "tst_schemamismatch.moc"

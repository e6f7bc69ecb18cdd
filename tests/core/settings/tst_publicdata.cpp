/*
 * Tests the start-up of the public data module against good and broken database configurations. A
 * good configuration must open the shared connection and show no message. Its server clock must
 * agree with the test database's within two seconds. A broken configuration must end with
 * ConnectFailed, one fixed operator message and an error-log entry naming the cause, and it must
 * not create a SQLite file. The remaining tests cover the SQLite cache size read from the
 * configuration, on a connection and on its clone, and sealing and verifying secrets.
 */
#include "platform/AppPaths.h"
#include "core/settings/CodeLibrary.h"
#include "core/settings/Configuration.h"
#include "core/failures/ErrorLog.h"
#include "core/MessageBox.h"
#include "core/settings/PublicData.h"
#include "core/startup/StartupSteps.h"
#include "core/SqlRoutines.h"
#include "database/engine/Connection.h"
#include "database/engine/ServerClock.h"
#include "database/engine/Sql.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;

class TstPublicData : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsOnTheConfiguredDatabase()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // Removes any connection registered under the shared name, so DataModuleCreate has to open
        // it from the configuration.
        QSqlDatabase::removeDatabase(QLatin1String(kSharedConnection));
        QStringList messages;
        setMessageHook([&](const QString &text, int) { messages << text; return 1; });
        {
            TfrmPublicData data(startup::dataModuleSteps());
            QCOMPARE(data.DataModuleCreate(), TfrmPublicData::StartupResult::Ready);
            QVERIFY(data.acnRAZCharge().isOpen());
            // Reads the server time over the default connection and over the module's own; within
            // two seconds shows they reach the same database.
            QVERIFY(qAbs(db::serverNow().secsTo(db::serverNow(data.acnRAZCharge()))) <= 2);
        }
        setMessageHook(nullptr);
        QVERIFY(messages.isEmpty());
    }

    // A configuration that cannot give a connection ends the start with the
    // message and an error-log entry that says why; nothing is created.
    void wrongConfigurationEndsWithTheMessage_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QString>("logged");
        // Port 1 leaves no server to answer. The empty expected text matches any log content, so
        // this row only requires that a log exists.
        QTest::newRow("no server") << QByteArray("Driver=QPSQL\r\npchDbName=127.0.0.1\r\nPort=1\r\nDb Name=none\r\n"
                                                 "Usr Name=nobody\r\n")
                                   << QString();
        // The file named here does not exist, and the test later checks that a failed start does
        // not create it.
        QTest::newRow("missing SQLite file") << QByteArray("Driver=QSQLITE\r\nSqliteFile=venue.sqlite\r\n")
                                             << QStringLiteral("does not exist");
        // A password not in sealed form cannot be opened, and the log must name the Password key.
        QTest::newRow("password that does not open")
            << QByteArray("Driver=QPSQL\r\npchDbName=127.0.0.1\r\nDb Name=none\r\nPassword=not-sealed\r\n")
            << QStringLiteral("Password");
    }

    void wrongConfigurationEndsWithTheMessage()
    {
        QFETCH(QByteArray, section);
        QFETCH(QString, logged);
        QTemporaryDir dir;
        AppPaths::setProgramFolder(dir.path());
        const QString ini = dir.filePath(QStringLiteral("Oravel.ini"));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The rows are written under the section header with CRLF line ends.
        f.write("[BILL_SH DB]\r\n" + section);
        f.close();
        AppPaths::setConfigFile(ini);
        QStringList messages;
        setMessageHook([&](const QString &text, int) { messages << text; return 1; });
        TfrmPublicData data(startup::dataModuleSteps());
        QCOMPARE(data.DataModuleCreate(), TfrmPublicData::StartupResult::ConnectFailed);
        setMessageHook(nullptr);
        QCOMPARE(messages, QStringList{QStringLiteral("连接数据库服务器失败，请检查配置文件正确！")});
        // The error log is one file per day, found by today's date.
        QFile log(errorLogFileFor(QDate::currentDate()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(logged));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("venue.sqlite"))));
        // The path globals are put back so later tests read the default configuration.
        AppPaths::setConfigFile({});
        AppPaths::setProgramFolder({});
    }

    // The SQLite page cache follows the configuration, on the connection and
    // on its clones for other threads.
    void sqliteCacheFromTheConfiguration_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("kib");
        QTest::newRow("configured") << QByteArray("SqliteCacheMB=64\r\n") << 64 * 1024;
        // An absent or non-numeric value falls back to kDefaultSqliteCacheMiB.
        QTest::newRow("not set") << QByteArray() << db::kDefaultSqliteCacheMiB * 1024;
        QTest::newRow("not a number") << QByteArray("SqliteCacheMB=lots\r\n") << db::kDefaultSqliteCacheMiB * 1024;
    }
    void sqliteCacheFromTheConfiguration()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, kib);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // The cache setting exists only for SQLite, so a Postgres run skips this test.
        if (t.isPostgres())
            QSKIP("a setting of SQLite");
        const QString ini = t.writeConfig();
        QFile f(ini);
        QVERIFY(f.open(QIODevice::Append));
        f.write(line);
        f.close();
        db::ConnectionSettings settings;
        QString error;
        QVERIFY2(DatabaseConfiguration::read(ini, &settings, &error), qPrintable(error));
        const QSqlDatabase venue = db::openConnection(QStringLiteral("cache_check"), settings, &error);
        QVERIFY2(venue.isOpen(), qPrintable(error));
        // The clone stands for a connection another thread would use, and it must carry the same
        // cache setting.
        const QSqlDatabase clone = db::cloneConnection(venue, QStringLiteral("cache_check_clone"), &error);
        for (const QSqlDatabase &d : {venue, clone})
            QCOMPARE(db::scalar(d, QStringLiteral("PRAGMA cache_size")).toInt(), -kib);
    }

    void sealedPasswordInTheConfiguration()
    {
        QTemporaryDir dir;
        AppPaths::setConfigFile(dir.filePath(QStringLiteral("Oravel.ini")));
        // The sealed form must not contain the plain text, and opening it must give the plain text
        // back exactly, quote included.
        const QString sealed = SealSecret(QStringLiteral("db'pass"));
        QVERIFY(!sealed.contains(QStringLiteral("db'pass")));
        QCOMPARE(DecryptCode(sealed), QStringLiteral("db'pass"));
        // Blank input gives an empty result both ways, rather than sealing or opening whitespace.
        QCOMPARE(DecryptCode(QStringLiteral("   ")), QString());
        QCOMPARE(EncryptCode(QStringLiteral("  ")), QString());
        const QString stored = EncryptCode(QStringLiteral("8888"));
        // VerifyCode checks a plain code against the stored form from EncryptCode; a code
        // differing in one digit fails.
        QVERIFY(VerifyCode(QStringLiteral("8888"), stored));
        QVERIFY(!VerifyCode(QStringLiteral("8887"), stored));
        AppPaths::setConfigFile({});
    }
};

QTEST_MAIN(TstPublicData)
#include "tst_publicdata.moc"

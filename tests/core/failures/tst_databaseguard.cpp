#include "core/failures/DatabaseGuard.h"
#include "core/failures/ErrorLog.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "support/LoseConnection.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;

// The one boundary between the windows and a database failure.
class TstDatabaseGuard : public QObject {
    Q_OBJECT
    QStringList m_messages;

    QString errorLog() const
    {
        QFile f(errorLogFileFor(QDate::currentDate()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private Q_SLOTS:
    void init()
    {
        m_messages.clear();
        setMessageHook([this](const QString &text, int) {
            m_messages << text;
            return 1;
        });
    }
    void cleanup() { setMessageHook(nullptr); }

    // A failure is shown in the house's words for its kind and logged with
    // the database's primary message: no SQLSTATE, no DETAIL, no value.
    void uniqueViolationShowsAndLogsNoValue()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ExecSQLText(QStringLiteral("CREATE TABLE t_phone (RelationPhone VARCHAR(20) NOT NULL UNIQUE)"));
        const auto add = [] {
            ExecSQLText(QStringLiteral("INSERT INTO t_phone (RelationPhone) VALUES (?)"), {QStringLiteral("13800138000")});
        };
        QVERIFY(GuardDatabase(QStringLiteral("TstGuard"), add));
        QVERIFY(!GuardDatabase(QStringLiteral("TstGuard"), add));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith(QStringLiteral("数据库操作失败：")), qPrintable(m_messages[0]));
        QCOMPARE(m_messages[0], QStringLiteral("数据库操作失败：该记录已存在，请刷新后重试。"));
        QVERIFY(!m_messages[0].contains(QLatin1String("23505")));
        const QString log = errorLog();
        QVERIFY(log.contains(QStringLiteral("error message:[INSERT INTO t_phone (RelationPhone) VALUES (?)] database:[")));
        QVERIFY(log.contains(QStringLiteral("error pas:[TstGuard]")));
        for (const QString &text : {log, m_messages[0]}) {
            QVERIFY2(!text.contains(QLatin1String("13800138000")), qPrintable(text));
            QVERIFY(!text.contains(QLatin1String("DETAIL")));
        }
        QCOMPARE(log.count(QStringLiteral("\r\n")), 4);
    }

    // A lost connection: the failing action is reported, the program goes
    // on, and the next action works again once the database is back.
    void lostConnectionIsReportedThenRestored()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        int runs = 0;
        const auto read = [&runs] {
            GetSQLInt(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_SystemParameter"));
            ++runs;
        };
        QVERIFY(GuardDatabase(QStringLiteral("TstGuard"), read)); // known good
        test::LoseConnection lost(t);
        QVERIFY(!GuardDatabase(QStringLiteral("TstGuard"), read));
        QCOMPARE(m_messages, QStringList{QStringLiteral("数据库操作失败：") + DatabaseUnreachableWords()});
        lost.back();
        QVERIFY(GuardDatabase(QStringLiteral("TstGuard"), read));
        QCOMPARE(runs, 2);
        QCOMPARE(m_messages.size(), 1);
        // The session settings were applied again to the new session.
        if (t.isPostgres())
            QCOMPARE(GetSQLString(QStringLiteral("SHOW statement_timeout")), QStringLiteral("1min"));
        else
            QCOMPARE(GetSQLInt(QStringLiteral("PRAGMA foreign_keys")), 1);
    }

    // A closed connection is simply opened again before the action.
    void closedConnectionReopensSilently()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        t.db().close();
        QVERIFY(GuardDatabase(QStringLiteral("TstGuard"), [] { GetSQLInt(QStringLiteral("SELECT 1")); }));
        QVERIFY(m_messages.isEmpty());
    }
};

QTEST_MAIN(TstDatabaseGuard)
#include "tst_databaseguard.moc"

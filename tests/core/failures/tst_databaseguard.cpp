#include "core/failures/DatabaseFailure.h"
#include "core/failures/DatabaseGuard.h"
#include "core/failures/ErrorLog.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "database/engine/Migrations.h"
#include "support/LoseConnection.h"
#include "support/TestDatabase.h"

#include <QScopeGuard>
#include <QtTest>

#include <optional>

using namespace dc;

namespace {
// How a test makes the database fail.
enum class Provoke { Duplicate, MissingTable, LockedRows, LostConnection };
} // namespace
Q_DECLARE_METATYPE(Provoke)
Q_DECLARE_METATYPE(dc::db::FailureKind)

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

    // A failure that escapes an event handler anyway is shown and logged as
    // the guard would, and the delivery answers instead of throwing on.
    void failureEscapingAHandlerIsShown()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QObject receiver;
        receiver.setObjectName(QStringLiteral("TstEscape"));
        const bool delivered = DeliverGuarded(&receiver, [] {
            ExecSQLText(QStringLiteral("SELECT missing_column FROM no_such_table"));
            return true;
        });
        QVERIFY(!delivered);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith(QStringLiteral("数据库操作失败：")), qPrintable(m_messages[0]));
        QVERIFY(errorLog().contains(QStringLiteral("error pas:[TstEscape]")));
        QVERIFY(DeliverGuarded(&receiver, [] { return true; }));
        QCOMPARE(m_messages.size(), 1);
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

    // One failure reads the same whether the guard caught it or a procedure
    // answered it with -1 and the window showed that through showRefusal.
    void sameFailureReadsTheSameThroughGuardAndProcedure_data()
    {
        QTest::addColumn<Provoke>("provoke");
        QTest::addColumn<db::FailureKind>("kind");
        QTest::newRow("record exists") << Provoke::Duplicate << db::FailureKind::Exists;
        QTest::newRow("other: see the log") << Provoke::MissingTable << db::FailureKind::Other;
        QTest::newRow("another workstation holds the rows") << Provoke::LockedRows << db::FailureKind::Contended;
        QTest::newRow("server cannot be reached") << Provoke::LostConnection << db::FailureKind::Unreachable;
    }
    void sameFailureReadsTheSameThroughGuardAndProcedure()
    {
        QFETCH(Provoke, provoke);
        QFETCH(db::FailureKind, kind);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        ExecSQLText(QStringLiteral("CREATE TABLE t_probe (k INTEGER NOT NULL UNIQUE)"));
        ExecSQLText(QStringLiteral("INSERT INTO t_probe (k) VALUES (1)"));
        std::function<void()> work = [] { ExecSQLText(QStringLiteral("UPDATE t_probe SET k = 2 WHERE k = 1")); };
        QSqlDatabase holder;
        std::optional<test::LoseConnection> lost;
        const std::chrono::milliseconds budget = db::retryBudget();
        const auto restoreBudget = qScopeGuard([budget] { db::setRetryBudget(budget); });
        switch (provoke) {
        case Provoke::Duplicate:
            work = [] { ExecSQLText(QStringLiteral("INSERT INTO t_probe (k) VALUES (1)")); };
            break;
        case Provoke::MissingTable:
            work = [] { GetSQLInt(QStringLiteral("SELECT COUNT(*) FROM t_missing")); };
            break;
        case Provoke::LockedRows:
            // Another workstation holds the row; this one gives up waiting soon.
            holder = t.openExtra(QStringLiteral("holder"));
            db::exec(holder, db::dialect(holder).begin());
            db::exec(holder, QStringLiteral("UPDATE t_probe SET k = 1 WHERE k = 1"));
            ExecSQLText(t.isPostgres() ? QStringLiteral("SET lock_timeout TO 100") : QStringLiteral("PRAGMA busy_timeout = 100"));
            db::setRetryBudget(std::chrono::milliseconds(300));
            break;
        case Provoke::LostConnection:
            QVERIFY(GuardDatabase(QStringLiteral("TstGuard"), [] { GetSQLInt(QStringLiteral("SELECT 1")); }));
            lost.emplace(t);
            break;
        }
        QVERIFY(!GuardDatabase(QStringLiteral("TstGuard"), work));
        const db::ProcResult r = db::runProcedure(t.db(), [&] {
            work();
            return db::ProcResult{};
        });
        QCOMPARE(r.ErrorCode, -1);
        showRefusal(r, QStringLiteral("TstGuard"));
        const QString expected = db::failureMessage(kind);
        QCOMPARE(m_messages, (QStringList{expected, expected}));
        if (lost)
            lost->back();
    }

    // Another workstation migrates the database to a later version while
    // this program runs: its next action, a read or a procedure's write,
    // stops the program as start-up would (the start-up's words shown and
    // logged, the program ended) and writes nothing.
    void aSchemaMigratedUnderTheProgramEndsIt()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        int ends = 0;
        setProgramEnd([&ends] { ++ends; });
        const auto restoreEnd = qScopeGuard([] { setProgramEnd(nullptr); });
        ExecSQLText(QStringLiteral("CREATE TABLE t_probe (k INTEGER NOT NULL)"));
        const auto read = [] { GetSQLInt(QStringLiteral("SELECT COUNT(*) FROM t_probe WHERE k > ?"), {0}); };
        const auto write = [&t] {
            return db::runProcedure(t.db(), [] {
                ExecSQLText(QStringLiteral("INSERT INTO t_probe (k) VALUES (?)"), {1});
                return db::ProcResult{};
            });
        };
        QVERIFY(GuardDatabase(QStringLiteral("TstGuard"), read));
        QVERIFY(write().ok());
        {
            QSqlDatabase other = t.openExtra(QStringLiteral("later_version"));
            db::exec(other, QStringLiteral("ALTER TABLE t_probe ADD COLUMN added INTEGER"));
            db::exec(other, QStringLiteral("INSERT INTO schema_version (version, name, applied_at) VALUES (?, ?, ?)"),
                     {db::programSchemaVersion() + 1, QStringLiteral("later"), QStringLiteral("2030-01-01 00:00:00")});
        }
        QVERIFY(!GuardDatabase(QStringLiteral("TstGuard"), read));
        showRefusal(write(), QStringLiteral("TstGuard"));
        const QString words = QStringLiteral("本程序版本比数据库旧（数据库结构版本 %1，本程序只认识到版本 %2），请安装新版本的程序！")
                                  .arg(db::programSchemaVersion() + 1)
                                  .arg(db::programSchemaVersion());
        QCOMPARE(m_messages, (QStringList{words, words}));
        QCOMPARE(ends, 2);
        QCOMPARE(errorLog().count(words), 2);
        const QSqlDatabase other = t.openExtra(QStringLiteral("count_rows"));
        QCOMPARE(db::scalar(other, QStringLiteral("SELECT COUNT(*) FROM t_probe")).toInt(), 1);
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

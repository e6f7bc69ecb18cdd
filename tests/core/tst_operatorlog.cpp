/*
 * Checks that an operator log entry filled from the session is written to BL_TBL_OperatorLog with
 * the expected columns and the server's time, and that a write that fails returns false and leaves
 * a single error-log file naming the routine and the table but no bound value. Each test opens its
 * own test database.
 */
#include "core/OperatorLog.h"
#include "core/SqlRoutines.h"
#include "core/login/LoginGlobals.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"
#include "database/engine/ServerClock.h"

#include <QtTest>

using namespace dc;

class TstOperatorLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aFilledEntryIsWrittenWithTheServersTime()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::SessionScope session;
        // The session scope sets the staff and machine values that FillOperatorLog then puts into
        // the entry.
        session.staff(QStringLiteral("0007"), QStringLiteral("王小明")).machine(QStringLiteral("10.0.0.21"));
        TOperatorLog log;
        log.TargetCheckOutID = 1234;
        log.OperatType = 84;
        log.OperatTypeName = QStringLiteral("补打会员充值单");
        log.Remark = QString(6000, QLatin1Char('x'));  // longer than the column: cut, not lost
        // FillOperatorLog takes the operator from its arguments and the IP address from MachineIP,
        // as the two checks below confirm.
        FillOperatorLog(log, CurrentStaffID, CurrentStaffName);
        QCOMPARE(log.OperatorID, CurrentStaffID);
        QCOMPARE(log.IPAddress, MachineIP);
        log.OperateTime = QDateTime(QDate(2000, 1, 1), QTime(0, 0));  // never sent
        QVERIFY(WriteOperatorLog(log));

        QSqlQuery q = db::exec(t.db(), QStringLiteral("SELECT OperatorID, OperatorName, SourceRoomID, SourceCheckoutID,"
                                                      " TargetCheckOutID, IPAddress, OperatType, OperatTypeName,"
                                                      " Remark, OperateTime FROM BL_TBL_OperatorLog"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("0007"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("王小明"));
        // Fields left unset arrive as an empty source room and -1 for the source checkout.
        QCOMPARE(q.value(2).toString(), QString());
        QCOMPARE(q.value(3).toInt(), -1);
        QCOMPARE(q.value(4).toInt(), 1234);
        QCOMPARE(q.value(5).toString(), QStringLiteral("10.0.0.21"));
        QCOMPARE(q.value(6).toInt(), 84);
        QCOMPARE(q.value(7).toString(), QStringLiteral("补打会员充值单"));
        // The 6000-character remark is stored cut to its first 5000 characters.
        QCOMPARE(q.value(8).toString().size(), 5000);
        // The stored time comes from the database clock, so it lies within 5 seconds of serverNow
        // whatever OperateTime held.
        QVERIFY(qAbs(db::toDateTime(q.value(9)).secsTo(db::serverNow(acnRAZCharge()))) <= 5);
        // Exactly one row was written.
        QVERIFY(!q.next());
    }

    void aFailedWriteLeavesAnErrorLogEntry()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // With the table dropped, the insert fails.
        db::exec(t.db(), QStringLiteral("DROP TABLE BL_TBL_OperatorLog"));
        TOperatorLog log;
        log.OperatType = 84;
        log.Remark = QStringLiteral("voucher 2403150001");
        FillOperatorLog(log, CurrentStaffID, CurrentStaffName);
        QVERIFY(!WriteOperatorLog(log));
        // Failures are written into an error folder beside the test database.
        const QDir dir(t.folder() + QStringLiteral("/error"));
        const QStringList files = dir.entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QFile f(dir.filePath(files.first()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.contains(QStringLiteral("WriteOperatorLog")));
        QVERIFY(text.contains(QStringLiteral("BL_TBL_OperatorLog")));
        QVERIFY(!text.contains(log.Remark));  // bound values never reach the log
    }
};

QTEST_GUILESS_MAIN(TstOperatorLog)
#include "tst_operatorlog.moc"

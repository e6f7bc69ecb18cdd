/*
 * Tests how workstation devices are reported into BL_TBL_MachineInfo, through
 * UploadCardReaderInfo, UploadFingerprintReaderInfo, machineInfoUpload and the
 * BL_HV_MachineInfoUploadTable procedure. Each test opens its own TestDatabase under a fresh
 * session whose machine IP, MachineMAC and VersionText the reports copy. reports() reads the table
 * back in insertion order. Reporting one device again raises its ReportCount instead of adding a
 * row, and that holds for simultaneous reports from several connections. A failed report is
 * written to the dated error log.
 */
#include "core/devices/DeviceRegistration.h"
#include "core/SqlRoutines.h"
#include "core/settings/Workstation.h"
#include "core/settings/WorkstationGlobals.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QThread>
#include <QtTest>

#include <optional>

using namespace dc;

namespace {

struct Report {
    QString type, model, info, mac, ip, status, version;
    int count = 0;
};

// Ordered by MachineInfoID so a test can index the rows in the order they were added; the last
// column gives the count.
QList<Report> reports()
{
    QList<Report> out;
    QSqlQuery q = db::exec(acnRAZCharge(), QStringLiteral("SELECT DeviceType, DeviceModel, DeviceInfo, Mac, IP, STATUS,"
                                                          " MainAppVer, ReportCount FROM BL_TBL_MachineInfo"
                                                          " ORDER BY MachineInfoID"));
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toInt()});
    return out;
}

} // namespace

class TstDeviceRegistration : public QObject {
    Q_OBJECT
    std::optional<test::SessionScope> session;

private Q_SLOTS:
    void init()
    {
        // Emplaced anew for every test so one test's session and globals cannot leak into the
        // next; cleanup ends it.
        session.emplace();
        session->machine(QStringLiteral("10.0.0.21"));
        MachineMAC = QStringLiteral("AA-BB-CC-DD-EE-01");
        VersionText = QStringLiteral("Version 1.0()");
    }
    void cleanup() { session.reset(); }

    void cardReaderReportsByToolName()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // Tool 6 is in use, 7 is no longer in use, and 9 is a keyboard; only 6 is expected to
        // produce a report.
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_CardToolType (CardToolID, CardToolName, InUse) VALUES"
                                        " (6, 'Serial reader', 1), (7, 'Retired reader', 0), (9, 'Keyboard', 1)"));
        UploadCardReaderInfo(6);
        UploadCardReaderInfo(6);
        UploadCardReaderInfo(7);   // not listed by the view
        UploadCardReaderInfo(9);   // never reported
        UploadCardReaderInfo(42);  // unknown
        const QList<Report> r = reports();
        // Two reports of tool 6 make one row with count 2; tools 7, 9 and the unknown 42 add
        // nothing and fail nothing.
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].type, QStringLiteral("WS-CARDREADER"));
        QCOMPARE(r[0].model, QStringLiteral("Serial reader"));
        QCOMPARE(r[0].info, QStringLiteral("读卡器"));
        QCOMPARE(r[0].mac, MachineMAC);
        QCOMPARE(r[0].ip, MachineIP);
        QCOMPARE(r[0].status, QStringLiteral("0"));
        QCOMPARE(r[0].version, VersionText);
        QCOMPARE(r[0].count, 2);
    }

    void fingerprintReportReadsTheMacWhenNoneIsKnown()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // With no MAC known, the fingerprint report has to read the machine's own, which must not
        // be empty.
        MachineMAC.clear();
        UploadFingerprintReaderInfo();
        const QList<Report> r = reports();
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].type, QStringLiteral("WS-FINGERPRINTER"));
        QCOMPARE(r[0].model, QStringLiteral("Live 20R"));
        QCOMPARE(r[0].mac, GetMACAddress());
        QVERIFY(!r[0].mac.isEmpty());
        // Callers with a report of their own pass the MAC as it is.
        const TMachineInfo client{QStringLiteral("MIS-PC-CLIENT"), QStringLiteral("PC"), {}, {}, QStringLiteral("0"), {}};
        // machineInfoUpload uses the MAC it is given, even an empty one.
        QCOMPARE(machineInfoUpload(client, MachineMAC).Mac, QString());
    }

    // Workstations that report the same device at once neither lose a
    // report nor fail one.
    void simultaneousReportsOfOneDeviceAllCount()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // 3 workers × 15 reports: the single row must end with ReportCount 45 and no call may
        // fail.
        constexpr int workers = 3;
        constexpr int reportsEach = 15;
        db::MachineInfoUpload in;
        in.DeviceType = QStringLiteral("WS-PRINTER");
        in.DeviceModel = QStringLiteral("PC");
        in.Mac = MachineMAC;
        in.IP = MachineIP;
        QAtomicInt failures = 0;
        QList<QThread *> threads;
        for (int w = 0; w < workers; ++w) {
            // Each thread opens its own named connection, because a Qt database connection may be
            // used only in the thread that created it.
            threads << QThread::create([&, w] {
                const QString name = QStringLiteral("worker%1").arg(w);
                {
                    const QSqlDatabase db = t.openExtra(name);
                    for (int i = 0; i < reportsEach; ++i) {
                        if (!db::BL_HV_MachineInfoUploadTable(db, in).ok())
                            failures.fetchAndAddRelaxed(1);
                    }
                }
                QSqlDatabase::removeDatabase(name);
            });
            threads.last()->start();
        }
        for (QThread *thread : threads) {
            // A 60 s limit per thread turns a deadlock into a test failure instead of a hang.
            QVERIFY(thread->wait(60000));
            delete thread;
        }
        QCOMPARE(failures.loadRelaxed(), 0);
        const QList<Report> r = reports();
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].count, workers * reportsEach);
    }

    void aFailedReportIsLoggedAndReturnsFalse()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // The log file the program writes today: error/yyyyMMdd.txt under the test database's
        // folder.
        const QString log = t.folder() + QStringLiteral("/error/")
            + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt");
        // Without the view the reader's lookup fails; the call still returns and leaves an entry
        // in the log.
        db::exec(t.db(), QStringLiteral("DROP VIEW BL_V_CardToolTypeOfCustomer"));
        UploadCardReaderInfo(6);  // the reader still opens
        QVERIFY(QFile::exists(log));
        db::exec(t.db(), QStringLiteral("DROP TABLE BL_TBL_MachineInfo"));
        // The size before the failing call, so that growth shows a new entry was appended.
        const qint64 before = QFileInfo(log).size();
        TMachineInfo info;
        info.DeviceType = QStringLiteral("WS-PRINTER");
        // With the table gone, UploadMachineInfo reports its failure by returning false.
        QVERIFY(!UploadMachineInfo(info));
        QVERIFY(QFileInfo(log).size() > before);
    }
};

QTEST_GUILESS_MAIN(TstDeviceRegistration)
#include "tst_deviceregistration.moc"

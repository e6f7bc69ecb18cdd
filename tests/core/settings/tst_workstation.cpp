/*
 * Tests how a workstation's settings are loaded. The steps covered are the address it is known by,
 * its BL_TBL_MachineUse row, its login type, card-tool ports, pay-type names and card-tool list.
 * It ends with full start-ups through TfrmPublicData. A SessionScope is created before each test
 * and destroyed after it, because the code under test writes globals such as MachineIP.
 * session->machine chooses the workstation address before a step runs. Each test opens its own
 * TestDatabase, and seedWorkstations fills the tables several tests share.
 */
#include "core/settings/BusinessDay.h"
#include "core/controls/CardToolList.h"
#include "core/MessageBox.h"
#include "core/settings/PublicData.h"
#include "core/startup/StartupSteps.h"
#include "core/SqlRoutines.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/Workstation.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/demo/Demo.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"
#include "database/engine/ServerClock.h"

#include <QComboBox>
#include <QtTest>

#include <optional>

using namespace dc;

namespace {

void sql(const QString &statement, const QVariantList &args = {})
{
    // Runs on the shared connection, the one the code under test reads.
    db::exec(acnRAZCharge(), statement, args);
}

void setConfiguredAddress(const test::TestDatabase &t, const QString &address)
{
    // Writes a fresh configuration for the test database and appends the MachineIP line to it.
    QFile f(t.writeConfig());
    QVERIFY(f.open(QIODevice::Append));
    f.write(QStringLiteral("MachineIP=%1\r\n").arg(address).toUtf8());
}

void seedWorkstations()
{
    sql(QStringLiteral("INSERT INTO BL_TBL_StorageUnit (StorageUnitID, StorageName) VALUES (1, '吧台仓库')"));
    // The first row is fully filled, with a padded area expected back trimmed. The second has an
    // empty name and NULLs, to drive every fallback: host name, empty area, default storage name
    // and -1 print flags.
    sql(QStringLiteral("INSERT INTO BL_TBL_MachineUse (MachineIP, MachineName, AreaID, StorageUnitID, LoginType,"
                       " PrintGetConsignation, PrintWxConsignation) VALUES"
                       " ('10.0.0.21', '寄存一号', ' A1 ', 1, 1, 1, 0),"
                       " ('10.0.0.22', '', NULL, NULL, 0, NULL, NULL)"));
    // The Server row lists the first machine's address in IP1 and another address in ip3, so a
    // machine at the ip3 address is known by IP1.
    sql(QStringLiteral("INSERT INTO Server (IP1, ip2, ip3, ip4) VALUES ('10.0.0.21', NULL, '192.168.5.21', NULL)"));
}

} // namespace

class TstWorkstation : public QObject {
    Q_OBJECT
    std::optional<test::SessionScope> session;

private Q_SLOTS:
    // The workstation code sets these globals itself: each test puts them back.
    void init() { session.emplace(); }
    void cleanup() { session.reset(); }

    void addressListedInTheServerTableBecomesItsIP1()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        seedWorkstations();
        session->machine(QStringLiteral("192.168.5.21"));
        lookupServerAddress();
        QCOMPARE(MachineIP, QStringLiteral("10.0.0.21"));
        // An address absent from the Server table is left as it is.
        session->machine(QStringLiteral("192.168.5.99"));
        lookupServerAddress();
        QCOMPARE(MachineIP, QStringLiteral("192.168.5.99"));
    }

    void workstationWithoutARow()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        session->machine(QStringLiteral("10.9.9.9"));
        // No row for this address, so every field takes its fallback: the host name, an empty
        // area, the default storage text and -1 for both print flags.
        loadWorkstationRows();
        computeVersionText();
        QCOMPARE(MachineName, QSysInfo::machineHostName());
        QCOMPARE(MachineAreaID, QString());
        QCOMPARE(StorageName, QStringLiteral("未设定仓库"));
        QCOMPARE(PrintGetConsignation, -1);
        QCOMPARE(PrintWxConsignation, -1);
        QCOMPARE(VersionText, versionTextOf(QStringLiteral(DC_VERSION_TEXT)));
    }

    void loginTypeFromTheRowElseTheParameter()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        seedWorkstations();
        sql(QStringLiteral("INSERT INTO BL_TBL_SystemParameter (ParameterName, ParameterValue)"
                           " VALUES ('LoginType', '1')"));
        // The row's own login type is used whenever a row exists, even 0; only a machine with no
        // row falls back to the parameter.
        const QList<QPair<QString, int>> cases = {
            {QStringLiteral("10.0.0.21"), 1},  // row 1
            {QStringLiteral("10.0.0.22"), 0},  // row 0 wins over the parameter
            {QStringLiteral("10.0.0.23"), 1},  // no row: the parameter
        };
        for (const auto &c : cases) {
            session->machine(c.first);
            loadLoginType();
            QCOMPARE(LoginType, c.second);
        }
        sql(QStringLiteral("DELETE FROM BL_TBL_SystemParameter"));
        // The machine is still the last case's, which has no row; with the parameter deleted too,
        // the login type is 0.
        loadLoginType();
        QCOMPARE(LoginType, 0);
    }

    void cardToolPorts()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        setConfiguredAddress(t, QStringLiteral("10.0.0.21"));
        // With an address in the configuration, settleMachineIP takes it as it stands.
        settleMachineIP();
        QCOMPARE(MachineIP, QStringLiteral("10.0.0.21"));
        // The card type is a global set before loading and put back to 0 at the end for later
        // tests.
        VisualCardType = 6;
        const QString insert = QStringLiteral("INSERT INTO BL_TBL_MachineCardToolPortSet (MachineIP, CardToolID, ComID,"
                                              " ComPort) VALUES (?, ?, ?, ?)");
        const QString ip = MachineIP;
        // With ComID 0, tool 3's port comes from the address rule, 200 here for a configured
        // address.
        sql(insert, {ip, 3, 0, QString()});
        sql(insert, {ip, 6, 0, QStringLiteral("/dev/ttyS0")});
        sql(insert, {ip, 6, 0, QStringLiteral("/dev/ttyUSB1")});
        // Tool 5 with ComID 2 fills its COM numbers as 3, one more than the ID, except
        // PrinterComNo5, which is 1.
        sql(insert, {ip, 5, 2, QStringLiteral("/dev/ttyS2")});
        sql(insert, {ip, 1, 1, QString()});
        // Tool 12's row fills the Tool11ComPort field.
        sql(insert, {ip, 12, 0, QStringLiteral("/dev/ttyS4")});
        // Tool 77 has no field, so its row changes nothing, and Tool0ComID and Tool4ComID stay 0.
        sql(insert, {ip, 77, 9, QStringLiteral("/dev/ttyS9")});
        // This row belongs to another workstation and must be ignored.
        sql(insert, {QStringLiteral("10.0.0.22"), 13, 0, QStringLiteral("/dev/ttyS5")});
        loadWorkstationRows();
        const TCardPortList &p = CardToolPorts;
        QCOMPARE(p.Tool3Port, quint16(200));  // address set outright
        QCOMPARE(p.Tool6ComPort, QStringLiteral("/dev/ttyUSB1"));  // the later row wins
        QCOMPARE(p.Tool5ComNo, 3);
        QCOMPARE(p.Tool5ReaderComNo, 3);
        QCOMPARE(p.Tool5PrinterComNo6, 3);
        QCOMPARE(p.Tool5PrinterComNo5, 1);
        QCOMPARE(p.Tool5ComPort, QStringLiteral("/dev/ttyS2"));
        QCOMPARE(p.Tool1ComNo, 2);
        QCOMPARE(p.Tool11ComPort, QStringLiteral("/dev/ttyS4"));
        QCOMPARE(p.Tool13ComPort, QString());  // another workstation's row
        QCOMPARE(p.Tool0ComID, 0);
        QCOMPARE(p.Tool4ComID, 0);

        // A non-zero ComID gives tool 3 the port ComID minus one, here 4 to 3.
        sql(QStringLiteral("UPDATE BL_TBL_MachineCardToolPortSet SET ComID = 4 WHERE CardToolID = 3"));
        loadWorkstationRows();
        QCOMPARE(CardToolPorts.Tool3Port, quint16(3));

        // Runs only on SQLite. Rewriting the configuration without an address makes
        // settleMachineIP fall back to the local adapter's address, and tool 3 then gets 100.
        if (!t.isPostgres()) {
            // Our own adapters' address: the flag is off.
            t.writeConfig();
            settleMachineIP();
            QCOMPARE(MachineIP, localIPAddress());
            sql(QStringLiteral("UPDATE BL_TBL_MachineCardToolPortSet SET ComID = 0, MachineIP = ?"), {MachineIP});
            loadWorkstationRows();
            QCOMPARE(CardToolPorts.Tool3Port, quint16(100));
        }
        VisualCardType = 0;
    }

    void payTypesAndCardTools()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QString dict = QStringLiteral("INSERT INTO BL_TBL_OtherDictionary (DictionAryCode, DictionaryType,"
                                            " DictionaryValue, DictionaryStatus, ExtendValue) VALUES (?, ?, ?, ?, ?)");
        const QString name = QStringLiteral("INSERT INTO BL_TBL_PayOtherName (DictionAryCode, PayOtherName, bindAlipay)"
                                            " VALUES (?, ?, ?)");
        // Columns are code, dictionary type, index, status, extend, name and bind value.
        // PayTypeNames is indexed by the third column. A status of 1 switches a type off and an
        // extend of 0 sets NoExtend. Only dictionary type "03" is loaded.
        const QList<QVariantList> rows = {
            {QStringLiteral("P00"), QStringLiteral("03"), 0, 1, 0, QStringLiteral("现金"), QVariant()},
            {QStringLiteral("P01"), QStringLiteral("03"), 1, 0, 1, QStringLiteral("银行卡"), QVariant()},
            {QStringLiteral("P09"), QStringLiteral("03"), 9, 0, 0, QStringLiteral("微信"), 2},
            {QStringLiteral("P11"), QStringLiteral("03"), 11, 0, 0, QStringLiteral("十一"), QVariant()},
            {QStringLiteral("X02"), QStringLiteral("04"), 2, 0, 0, QStringLiteral("别的字典"), QVariant()},
        };
        for (const QVariantList &r : rows) {
            sql(dict, {r[0], r[1], r[2], r[3], r[4]});
            sql(name, {r[0], r[5], r[6]});
        }
        LoadPayTypeNames();
        // Index 0 is enabled even though its status is 1.
        QVERIFY(PayTypeNames[0].Enabled);  // cash even when switched off
        QCOMPARE(PayTypeNames[0].PayName, QStringLiteral("现金"));
        QVERIFY(PayTypeNames[1].Enabled);
        QVERIFY(!PayTypeNames[1].NoExtend);
        QCOMPARE(PayTypeNames[9].BindAlipay, 2);
        QVERIFY(PayTypeNames[9].NoExtend);
        // The "04" row is not loaded, so index 2 stays empty and disabled.
        QCOMPARE(PayTypeNames[2].PayName, QString());  // another dictionary's row
        QVERIFY(!PayTypeNames[2].Enabled);

        sql(QStringLiteral("INSERT INTO BL_TBL_CardToolType (CardToolID, CardToolName, InUse) VALUES"
                           " (6, '串口读卡器', 1), (2, '旧读卡器', 0), (1, '键盘读卡器', 1)"));
        QComboBox box;
        box.addItem(QStringLiteral("stale"));
        // The stale item is cleared. Only tools with InUse 1 are added, in ascending ID order,
        // each with its ID as item data.
        FillCardToolList(&box);
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.itemText(0), QStringLiteral("键盘读卡器"));
        QCOMPARE(box.itemData(1).toInt(), 6);
    }

    void machineFacts()
    {
        // Only the first two parts of a version are kept, and a two-part version such as 1.10 is
        // shown unchanged.
        QCOMPARE(versionTextOf(QStringLiteral("3.6.0.0")), QStringLiteral("Version 3.6"));
        QCOMPARE(versionTextOf(QStringLiteral("1.10")), QStringLiteral("Version 1.10"));
        QCOMPARE(versionTextOf(QString()), QString());
        const QString mac = GetMACAddress();
        // The MAC is either the fallback text or six uppercase hex pairs joined by hyphens.
        QVERIFY2(mac == QLatin1String("mac not found")
                     || QRegularExpression(QStringLiteral("^([0-9A-F]{2}-){5}[0-9A-F]{2}$")).match(mac).hasMatch(),
                 qPrintable(mac));
    }

    // Two workstations on one database and one host, told apart by the
    // configured address; the whole start-up pass fills the globals.
    void startUpLoadsEachWorkstationsSettings()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        seedWorkstations();
        sql(QStringLiteral("INSERT INTO BL_TBL_SystemParameter (ParameterName, ParameterValue) VALUES"
                           " ('BusinessTimeBegin', '10'), ('BusinessTimeEnd', '6'), ('UserUnitName', '星光KTV')"));
        struct Expected {
            QString configured, ip, name, area, storage;
            int login, printGet;
        };
        // The first workstation is configured with the ip3 address and must end up as IP1 with its
        // row's values. The second is configured with its own address and gets the empty row's
        // fallbacks.
        const QList<Expected> workstations = {
            {QStringLiteral("192.168.5.21"), QStringLiteral("10.0.0.21"), QStringLiteral("寄存一号"),
             QStringLiteral("A1"), QStringLiteral("吧台仓库"), 1, 1},
            {QStringLiteral("10.0.0.22"), QStringLiteral("10.0.0.22"), QSysInfo::machineHostName(), QString(),
             QStringLiteral("未设定仓库"), 0, -1},
        };
        // Dropping the shared connection makes each start-up open it again from the configuration
        // just written.
        QSqlDatabase::removeDatabase(QLatin1String(kSharedConnection));
        // Messages are echoed as warnings and answered with 1, so an unexpected dialog shows in
        // the test output without blocking.
        setMessageHook([](const QString &text, int) {
            qWarning() << text;
            return 1;
        });
        for (const Expected &w : workstations) {
            setConfiguredAddress(t, w.configured);
            TfrmPublicData data(startup::dataModuleSteps());
            QCOMPARE(data.DataModuleCreate(), TfrmPublicData::StartupResult::Ready);
            QCOMPARE(MachineIP, w.ip);
            QCOMPARE(MachineName, w.name);
            QCOMPARE(MachineAreaID, w.area);
            QCOMPARE(StorageName, w.storage);
            QCOMPARE(LoginType, w.login);
            QCOMPARE(PrintGetConsignation, w.printGet);
            QCOMPARE(UserUnitName, QStringLiteral("星光KTV"));
            const TBusinessDateTime day = currentBusinessDay();
            QCOMPARE(day.GetBeginDateTime().time(), QTime(10, 0));
            // With hours 10-6 from the parameter table, the day ends at 06:00 on the day after it
            // begins.
            QCOMPARE(day.GetEndDateTime(), QDateTime(day.GetBeginDateTime().date().addDays(1), QTime(6, 0)));
            QVERIFY(!VersionText.isEmpty());
            QVERIFY(!MachineMAC.isEmpty());
        }
        setMessageHook(nullptr);
    }

    void demoWorkstationStartsWithTheDemoSettings()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QString printed;
        QTextStream out(&printed);
        // The core demo data is loaded before the settings demo, then the workstation is
        // configured with the loopback address, which the demo's Server table maps to another
        // address.
        db::demo::loadCoreDemo(t.db(), out);
        db::demo::loadSettingsDemo(t.db(), out);
        setConfiguredAddress(t, QStringLiteral("127.0.0.1"));
        QSqlDatabase::removeDatabase(QLatin1String(kSharedConnection));
        QStringList messages;
        setMessageHook([&](const QString &text, int) {
            messages << text;
            return 1;
        });
        TfrmPublicData data(startup::dataModuleSteps());
        QCOMPARE(data.DataModuleCreate(), TfrmPublicData::StartupResult::Ready);
        setMessageHook(nullptr);
        // A clean demo start shows no message at all.
        QCOMPARE(messages, QStringList());
        const QList<QPair<const char *, QVariant>> expected = {
            {"MachineIP", QStringLiteral("192.168.1.101")},  // through the Server table
            {"MachineName", QStringLiteral("寄存台一号")},
            {"MachineAreaID", QStringLiteral("A")},
            {"StorageName", QStringLiteral("吧台仓库")},
            {"LoginType", 0},
            {"PrintGetConsignation", 1},
            {"Tool6ComPort", QStringLiteral("/dev/ttyUSB0")},
            {"UserUnitName", QStringLiteral("星光KTV")},
            {"BusinessTimeBegin", 10},
            {"BusinessTimeEnd", 6},
            {"JCWaitTime", 600},
            {"ConsignInPrintCopies", 1},
            {"Pay 9", QStringLiteral("微信")},
            {"Pay 9 bound", 2},
            {"Pay 3 enabled", false},
        };
        // Globals are gathered under the same names as the expected list. A misspelled name would
        // look up an invalid QVariant and fail the comparison.
        const QHash<QString, QVariant> actual = {
            {QStringLiteral("MachineIP"), MachineIP},
            {QStringLiteral("MachineName"), MachineName},
            {QStringLiteral("MachineAreaID"), MachineAreaID},
            {QStringLiteral("StorageName"), StorageName},
            {QStringLiteral("LoginType"), LoginType},
            {QStringLiteral("PrintGetConsignation"), PrintGetConsignation},
            {QStringLiteral("Tool6ComPort"), CardToolPorts.Tool6ComPort},
            {QStringLiteral("UserUnitName"), UserUnitName},
            {QStringLiteral("BusinessTimeBegin"), BusinessTimeBegin},
            {QStringLiteral("BusinessTimeEnd"), BusinessTimeEnd},
            {QStringLiteral("JCWaitTime"), JCWaitTime},
            {QStringLiteral("ConsignInPrintCopies"), ConsignInPrintCopies},
            {QStringLiteral("Pay 9"), PayTypeNames[9].PayName},
            {QStringLiteral("Pay 9 bound"), PayTypeNames[9].BindAlipay},
            {QStringLiteral("Pay 3 enabled"), PayTypeNames[3].Enabled},
        };
        for (const auto &e : expected)
            QVERIFY2(actual.value(QLatin1String(e.first)) == e.second, e.first);
    }
};

QTEST_MAIN(TstWorkstation)
#include "tst_workstation.moc"

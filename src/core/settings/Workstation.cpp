/*
 * Works out the address this workstation goes by, then reads what the shared database holds for it
 * into the globals of WorkstationGlobals.h. The start-up steps run in the header's order because
 * each later query is keyed by MachineIP as the earlier steps left it. That is the local address
 * first, then Oravel.ini or PostgreSQL's view, then a Server-table match. settleMachineIP also
 * sets the file-local flag that picks tool 3's default port. The port rows read VisualCardType, so
 * the system parameters and settleMachineIP come before loadWorkstationRows.
 */
#include "core/settings/Workstation.h"

#include "platform/AppPaths.h"
#include "core/settings/Configuration.h"
#include "core/SqlRoutines.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/engine/Dialect.h"
#include "platform/IniFile.h"
#include "database/shared/WorkstationStatements.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QSqlQuery>
#include <QSysInfo>

namespace dc {

namespace {

// Set when the address came from outside this machine's own adapters (the
// configuration or the database server's view); the tool-3 port depends on it.
bool g_addressFromServer = false;

QString configuredMachineIP()
{
    platform::IniFile ini(AppPaths::configFile());
    if (!ini.load())
        return {};
    return ini.value(DatabaseConfiguration::kSection, QLatin1String(kMachineIPKey)).trimmed();
}

// The client address as PostgreSQL sees it; empty on SQLite or over a local socket.
QString serverViewOfAddress()
{
    const QSqlDatabase db = acnRAZCharge();
    if (db::dialectOf(db) != db::Dialect::Postgres)
        return {};
    return db::scalar(db, db::clientAddressSql()).toString();
}

// Each row sets one tool's field, so a later row for the same tool overwrites an earlier one, and
// unknown tools are ignored. Tools 1 and 5 turn the 0-based id into a COM number, so 0 gives 1.
// Tools 3 and 19 take comId - 1 as a port, so 9101 gives 9100; 0 gives 200 when the address came
// from outside and 100 otherwise.
void applyPortRow(int tool, int comId, const QString &comPort)
{
    TCardPortList &p = CardToolPorts;
    switch (tool) {
    case 0:
        p.Tool0ComID = comId;
        break;
    case 1:
        p.Tool1ComNo = comId + 1;
        break;
    case 3:
    case 19:
        p.Tool3Port = static_cast<quint16>(comId == 0 ? (g_addressFromServer ? 200 : 100) : comId - 1);
        break;
    case 4:
        p.Tool4ComID = comId;
        break;
    case 5:
        p.Tool5ComNo = comId + 1;
        p.Tool5ReaderComNo = comId + 1;
        // Only these two card types take tool 5's printer number and port text, each into the
        // field of its own type.
        if (VisualCardType == 5 || VisualCardType == 6) {
            (VisualCardType == 5 ? p.Tool5PrinterComNo5 : p.Tool5PrinterComNo6) = comId + 1;
            p.Tool5ComPort = comPort;
        }
        break;
    case 6:
        p.Tool6ComPort = comPort;
        break;
    case 11:
    case 12:
        p.Tool11ComPort = comPort;
        break;
    case 13:
        p.Tool13ComPort = comPort;
        break;
    default:
        break;
    }
}

void loadCardToolPorts()
{
    // Reset first, so a tool without a row gets its default (such as COM1 for tool 6) rather than
    // the value of an earlier load.
    CardToolPorts = TCardPortList{};
    QSqlQuery q = db::exec(acnRAZCharge(), db::cardToolPortsSql(), {MachineIP});
    while (q.next())
        applyPortRow(q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString());
}

} // namespace

// Takes the first adapter in Qt's order that is not loopback and has a non-zero address, whether
// or not it is up.
QString GetMACAddress()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &i : interfaces) {
        if (i.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QString mac = i.hardwareAddress();
        if (mac.isEmpty() || mac == QLatin1String("00:00:00:00:00:00"))
            continue;
        return mac.toUpper().replace(QLatin1Char(':'), QLatin1Char('-'));
    }
    return QStringLiteral("mac not found");
}

bool GetLocalComputerName(QString *name)
{
    const QString host = QSysInfo::machineHostName();
    if (host.isEmpty())
        return false;
    *name = host;
    return true;
}

QString localIPAddress()
{
    QString loopback;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &i : interfaces) {
        if (!i.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        const auto entries = i.addressEntries();
        for (const QNetworkAddressEntry &e : entries) {
            if (e.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            if (!e.ip().isLoopback())
                return e.ip().toString();
            if (loopback.isEmpty())
                loopback = e.ip().toString();
        }
    }
    return loopback.isEmpty() ? QStringLiteral("127.0.0.1") : loopback;
}

void GetStorageName(int storageUnitId, QString *name)
{
    *name = kNoStorageName;
    QSqlQuery q = db::exec(acnRAZCharge(), db::storageNameSql(), {storageUnitId});
    if (q.next())
        *name = q.value(0).toString();
}

// Column 1 is the index; columns 2 and 3 mean enabled and NoExtend when they are 0. Indexes
// outside 0 to 10 are skipped, a repeated index overwrites the earlier row, and entries without a
// row stay disabled.
void LoadPayTypeNames()
{
    PayTypeNames = TPaymentMode{};
    QSqlQuery q = db::exec(acnRAZCharge(),
                           db::payTypeNamesSql());
    while (q.next()) {
        const int k = q.value(1).toInt();
        if (k < 0 || k >= static_cast<int>(PayTypeNames.size()))
            continue;
        TPayTypeEntry &e = PayTypeNames[static_cast<size_t>(k)];
        e.Enabled = q.value(2).toInt() == 0;
        e.NoExtend = q.value(3).toInt() == 0;
        e.PayName = q.value(0).toString();
        if (k >= 8)
            e.BindAlipay = q.value(4).toInt();
    }
    // Cash can always be taken.
    PayTypeNames[0].Enabled = true;
}

void settleLocalAddress()
{
    MachineIP = localIPAddress();
    MachineMAC = GetMACAddress();
}

void settleMachineIP()
{
    QString address = configuredMachineIP();
    if (address.isEmpty())
        address = serverViewOfAddress();
    // True for either outside source; only then does a tool-3 row with id 0 get port 200.
    g_addressFromServer = !address.isEmpty();
    MachineIP = g_addressFromServer ? address : localIPAddress();
}

void lookupServerAddress()
{
    QSqlQuery q = db::exec(acnRAZCharge(), db::serverByAddressSql(), {MachineIP, MachineIP, MachineIP, MachineIP});
    if (q.next())
        MachineIP = q.value(0).toString();
}

void loadLoginType()
{
    // Without the workstation's row, the 0 set below stays when the parameter row is missing or
    // not a number.
    QSqlQuery q = db::exec(acnRAZCharge(), db::loginTypeSql(), {MachineIP});
    if (q.next()) {
        LoginType = q.value(0).toInt();
        return;
    }
    LoginType = 0;
    loadRowIntParameter(QStringLiteral("LoginType"), &LoginType);
}

void loadWorkstationRows()
{
    PrintGetConsignation =
        GetSQLInt(db::printGetConsignationSql(), {MachineIP});
    PrintWxConsignation =
        GetSQLInt(db::printWxConsignationSql(), {MachineIP});

    QSqlQuery q = db::exec(acnRAZCharge(), db::storageUnitOfMachineSql(), {MachineIP});
    // Without a row, unit 0 is looked up, which gives kNoStorageName unless a unit 0 exists.
    GetStorageName(q.next() ? q.value(0).toInt() : 0, &StorageName);

    q = db::exec(acnRAZCharge(), db::machineNameAndAreaSql(), {MachineIP});
    const bool found = q.next();
    MachineName = found ? q.value(0).toString() : QString();
    MachineAreaID = found ? q.value(1).toString().trimmed() : QString();

    loadCardToolPorts();
}

void computeVersionText()
{
    VersionText = versionTextOf(QStringLiteral(DC_VERSION_TEXT));
    if (MachineName.isEmpty())
        GetLocalComputerName(&MachineName);
}

} // namespace dc

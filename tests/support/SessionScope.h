#pragma once

#include "core/login/LoginGlobals.h"
#include "core/printing/PrinterList.h"
#include "core/settings/WorkstationGlobals.h"

#include <QString>

// Who is logged in and which workstation this is, for one test: the scope
// saves every login and workstation global when made and puts them back when
// it ends, so no test leaks a staff member or an address into the next one.
// A global without a setter here may be assigned inside the scope: it is put
// back all the same.
//
//     dc::test::SessionScope session;
//     session.staff(QStringLiteral("901"), QStringLiteral("张三")).machine(QStringLiteral("10.0.0.21"));
namespace dc::test {

class SessionScope {
public:
    SessionScope() = default;
    SessionScope(const SessionScope &) = delete;
    SessionScope &operator=(const SessionScope &) = delete;
    ~SessionScope()
    {
        m_saved.restore();
        if (m_printersSet)
            setPrinterListReader(m_printersBefore);
    }

    // Logged in as `staffId` with every staff flag at its login default.
    SessionScope &staff(const QString &staffId, const QString &staffName = {})
    {
        resetLoginGlobals();
        LoggedIn = true;
        CurrentStaffID = staffId;
        CurrentStaffName = staffName;
        return *this;
    }
    // Nobody logged in.
    SessionScope &loggedOut()
    {
        resetLoginGlobals();
        return *this;
    }
    SessionScope &machine(const QString &ip)
    {
        MachineIP = ip;
        return *this;
    }
    // `count` printers installed, until the scope ends.
    SessionScope &printers(int count)
    {
        const PrinterListReader before =
            setPrinterListReader([count] { return QStringList(count, QStringLiteral("printer")); });
        if (!m_printersSet) {
            m_printersBefore = before;
            m_printersSet = true;
        }
        return *this;
    }
    SessionScope &loginType(int type)
    {
        LoginType = type;
        return *this;
    }

private:
    struct Saved {
        bool loggedIn = LoggedIn;
        QString staffId = CurrentStaffID;
        QString staffName = CurrentStaffName;
        int avoidPopedom = StaffAvoidPopedom;
        int adjustPopedom = StaffAdjustPopedom;
        int toExcel = StaffToExcel;
        int printReport = StaffPrintReport;
        bool pswMatched = LoginPswMatched;
        bool mainRefresh = MainRefreshEnabled;
        QString machineIp = MachineIP;
        QString machineMac = MachineMAC;
        QString machineName = MachineName;
        QString machineArea = MachineAreaID;
        QString storageName = StorageName;
        int loginType = LoginType;
        int printGet = PrintGetConsignation;
        int printWx = PrintWxConsignation;
        QString versionText = VersionText;
        TCardPortList cardToolPorts = CardToolPorts;
        TPaymentMode payTypeNames = PayTypeNames;

        void restore() const
        {
            LoggedIn = loggedIn;
            CurrentStaffID = staffId;
            CurrentStaffName = staffName;
            StaffAvoidPopedom = avoidPopedom;
            StaffAdjustPopedom = adjustPopedom;
            StaffToExcel = toExcel;
            StaffPrintReport = printReport;
            LoginPswMatched = pswMatched;
            MainRefreshEnabled = mainRefresh;
            MachineIP = machineIp;
            MachineMAC = machineMac;
            MachineName = machineName;
            MachineAreaID = machineArea;
            StorageName = storageName;
            LoginType = loginType;
            PrintGetConsignation = printGet;
            PrintWxConsignation = printWx;
            VersionText = versionText;
            CardToolPorts = cardToolPorts;
            PayTypeNames = payTypeNames;
        }
    } m_saved;
    PrinterListReader m_printersBefore;
    bool m_printersSet = false;
};

} // namespace dc::test

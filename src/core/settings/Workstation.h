#pragma once

#include "core/settings/VersionText.h"

#include <QString>

// Who this workstation is to the shared database and what its own rows say;
// fills the globals of WorkstationGlobals.h during the start-up pass.
namespace dc {

// The key of Oravel.ini's "BILL_SH DB" section that sets the workstation's
// address outright (several workstations on one host, NAT, tests).
inline constexpr const char *kMachineIPKey = "MachineIP";

// The first network adapter's hardware address as "AA-BB-CC-DD-EE-FF", or
// "mac not found".
QString GetMACAddress();
// The computer's host name; false (and `name` unchanged) when there is none.
bool GetLocalComputerName(QString *name);
// The first IPv4 address of an adapter that is up, loopback last.
QString localIPAddress();
// StorageName of a workstation without a storage unit: its row of
// BL_TBL_MachineUse names none (or none that exists), or it has no row.
inline const QString kNoStorageName = QStringLiteral("未设定仓库");
// Name of a storage unit, kNoStorageName when there is no such unit.
void GetStorageName(int storageUnitId, QString *name);

// Builds PayTypeNames from the pay-type dictionary; cash is always enabled.
void LoadPayTypeNames();

// The start-up pass, in its order.
void settleLocalAddress();   // first MachineIP and MachineMAC
void settleMachineIP();      // Oravel.ini's MachineIP, else PostgreSQL's view of us, else the local address
void lookupServerAddress();  // an address listed in the Server table becomes that row's IP1
void loadLoginType();        // the workstation's row first, else the LoginType parameter
void loadWorkstationRows();  // printing flags, storage unit, machine row, card ports
void computeVersionText();   // and MachineName when still empty

} // namespace dc

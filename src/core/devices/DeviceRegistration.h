#pragma once

#include "database/shared/MachineInfo.h"

#include <QString>

// Reports the devices this workstation uses to the venue's inventory
// (BL_HV_MachineInfoUploadTable). A report is fire-and-forget: a failure
// costs only the report, never the caller's work.
namespace dc {

struct TMachineInfo {
    QString DeviceType;
    QString DeviceModel;
    QString DeviceInfo;
    QString SN;
    QString STATUS;
    QString ErrorMessage;
};

// The procedure's input for a device of this workstation: the device from
// `info`, `mac` as given, MachineIP and VersionText; SN, ErrorMessage and the
// firmware fields empty. For reporting places with a procedure call of their
// own (the login, the printing form).
db::MachineInfoUpload machineInfoUpload(const TMachineInfo &info, const QString &mac);

// Reports one device with MachineMAC, or the MAC read anew when that is
// empty. False when the report failed (the error log has the reason).
bool UploadMachineInfo(const TMachineInfo &info);

// Reports the card reader of a card tool under its name from
// BL_V_CardToolTypeOfCustomer; tool 9 and tools the view does not list are
// not reported.
void UploadCardReaderInfo(int cardToolId);

void UploadFingerprintReaderInfo();

} // namespace dc

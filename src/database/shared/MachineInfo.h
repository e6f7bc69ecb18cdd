#pragma once

#include "database/engine/Procedure.h"

#include <QSqlDatabase>
#include <QString>

namespace dc::db {

// One device report: what the device is and where it is used.
struct MachineInfoUpload {
    QString DeviceType;   // "WS-CARDREADER", "WS-PRINTER", ...
    QString DeviceModel;
    QString DeviceInfo;
    QString Mac;
    QString IP;
    QString SN;
    QString STATUS;
    QString ErrorMessage;
    QString FirmWare;
    QString FirmWareVer;
    QString MainAppVer;
};

// Records the device in the inventory: a device seen before (same MAC,
// address, type and model) gets its description, status and versions
// refreshed, its last report time and its report count moved on. Texts
// longer than their columns are cut rather than losing the report.
ProcResult BL_HV_MachineInfoUploadTable(const QSqlDatabase &db, const MachineInfoUpload &in);

} // namespace dc::db

/*
 * Reports this workstation's devices through BL_HV_MachineInfoUploadTable on the shared
 * connection. machineInfoUpload fills the procedure's input from a device record and the
 * workstation globals, and UploadMachineInfo sends it and logs any failure. The card reader and
 * fingerprint reader functions build a record with a fixed type and status "0" and pass it on.
 */
#include "core/devices/DeviceRegistration.h"

#include "core/failures/DatabaseGuard.h"
#include "core/failures/ErrorLog.h"
#include "core/SqlRoutines.h"
#include "core/settings/Workstation.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/shared/WorkstationStatements.h"

#include <QSqlQuery>

namespace dc {

db::MachineInfoUpload machineInfoUpload(const TMachineInfo &info, const QString &mac)
{
    db::MachineInfoUpload in;
    in.DeviceType = info.DeviceType;
    in.DeviceModel = info.DeviceModel;
    in.DeviceInfo = info.DeviceInfo;
    in.Mac = mac;
    in.IP = MachineIP;
    in.STATUS = info.STATUS;
    in.MainAppVer = VersionText;
    return in;
}

bool UploadMachineInfo(const TMachineInfo &info)
{
    // A MAC already set for the workstation wins; otherwise the MAC is read from the machine again
    // for each report.
    const QString mac = MachineMAC.isEmpty() ? GetMACAddress() : MachineMAC;
    const db::ProcResult r = db::BL_HV_MachineInfoUploadTable(acnRAZCharge(), machineInfoUpload(info, mac));
    if (!r.ok())
        WriteErrorLog(r.failedStatement.isEmpty() ? QStringLiteral("BL_HV_MachineInfoUploadTable") : r.failedStatement,
                      QStringLiteral("UploadMachineInfo"), r.logText());
    return r.ok();
}

void UploadCardReaderInfo(int cardToolId)
{
    // Tool 9 has no reader of its own to report.
    if (cardToolId == 9)
        return;
    // A report must never break the opening of a reader: a failed name
    // query costs only the report.
    QString name;
    bool found = false;
    // The query runs quietly, so a failure is only logged, with no message to the operator.
    const bool read = GuardDatabaseQuietly(QStringLiteral("UploadCardReaderInfo"), [&] {
        QSqlQuery q = db::exec(
            acnRAZCharge(), db::cardToolNameSql(), {cardToolId});
        found = q.next();
        if (found)
            name = q.value(0).toString();
    });
    // No report is sent when the query failed or the view has no row for the tool.
    if (!read || !found)
        return;
    TMachineInfo info;
    info.DeviceType = QStringLiteral("WS-CARDREADER");
    info.DeviceModel = name;
    info.DeviceInfo = QStringLiteral("读卡器");
    info.STATUS = QStringLiteral("0");
    // The result is ignored, since a failure is already in the error log.
    UploadMachineInfo(info);
}

void UploadFingerprintReaderInfo()
{
    TMachineInfo info;
    info.DeviceType = QStringLiteral("WS-FINGERPRINTER");
    info.DeviceModel = QStringLiteral("Live 20R");
    info.DeviceInfo = QStringLiteral("指纹仪");
    info.STATUS = QStringLiteral("0");
    UploadMachineInfo(info);
}

} // namespace dc

/*
 * Records one device report in BL_TBL_MachineInfo inside runProcedure. A blank device type is
 * refused before any statement runs. Otherwise a single insert keyed on MAC, IP, type and model
 * does one of two things: it creates the row with both report times at the server's clock and a
 * count of 1, or it updates the row already there.
 */
#include "database/shared/MachineInfo.h"

#include "database/engine/Dialect.h"
#include "database/shared/TextParam.h"

namespace dc::db {

ProcResult BL_HV_MachineInfoUploadTable(const QSqlDatabase &db, const MachineInfoUpload &in)
{
    // Trimmed first, so a type of only spaces is also refused with ErrorCode 1 and nothing is
    // written.
    if (in.DeviceType.trimmed().isEmpty())
        return ProcResult::refuse(1, QStringLiteral("设备类型不能为空"));
    return runProcedure(db, [&] {
        // Only the dialect's clock expression is spliced into the text (both %1); every report
        // value is bound.
        const QString now = dialect(db).now();
        // On conflict FirstReportTime is not in the SET list, so it keeps the first report's time,
        // and ReportCount grows from the stored row: a third report of the same device leaves 3.
        exec(db,
             QStringLiteral("INSERT INTO BL_TBL_MachineInfo (DeviceType, DeviceModel, DeviceInfo, Mac, IP, SN, STATUS,"
                            " ErrorMessage, FirmWare, FirmWareVer, MainAppVer, FirstReportTime, LastReportTime,"
                            " ReportCount) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, %1, %1, 1)"
                            " ON CONFLICT (Mac, IP, DeviceType, DeviceModel) DO UPDATE SET"
                            " DeviceInfo = excluded.DeviceInfo, SN = excluded.SN, STATUS = excluded.STATUS,"
                            " ErrorMessage = excluded.ErrorMessage, FirmWare = excluded.FirmWare,"
                            " FirmWareVer = excluded.FirmWareVer, MainAppVer = excluded.MainAppVer,"
                            " LastReportTime = excluded.LastReportTime,"
                            " ReportCount = BL_TBL_MachineInfo.ReportCount + 1")
                 .arg(now),
             {textParam(in.DeviceType, 50), textParam(in.DeviceModel, 100), textParam(in.DeviceInfo, 200),
              textParam(in.Mac, 40), textParam(in.IP, 40), textParam(in.SN, 100), textParam(in.STATUS, 20),
              textParam(in.ErrorMessage, 500), textParam(in.FirmWare, 100), textParam(in.FirmWareVer, 100),
              textParam(in.MainAppVer, 100)});
        return ProcResult{};
    });
}

} // namespace dc::db

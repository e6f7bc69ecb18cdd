#include "core/OperatorLog.h"

#include "core/ErrorLog.h"
#include "core/LoginGlobals.h"
#include "core/PublicData.h"
#include "core/SqlRoutines.h"
#include "core/WorkstationGlobals.h"
#include "database/procedures/OperatorLog.h"

namespace dc {

void FillOperatorLog(TOperatorLog &log)
{
    log.OperateTime = ServerClockNow();
    log.OperatorID = CurrentStaffID;
    log.OperatorName = CurrentStaffName;
    log.IPAddress = MachineIP;
}

bool WriteOperatorLog(const TOperatorLog &log)
{
    db::OperatorLogEntry e;
    e.OperatorID = log.OperatorID;
    e.OperatorName = log.OperatorName;
    e.SourceRoomID = log.SourceRoomID;
    e.TargetRoomID = log.TargetRoomID;
    e.SourceCheckoutID = log.SourceCheckoutID;
    e.TargetCheckOutID = log.TargetCheckOutID;
    e.IPAddress = log.IPAddress;
    e.OperatType = log.OperatType;
    e.OperatTypeName = log.OperatTypeName;
    e.Remark = log.Remark;
    const db::ProcResult r = db::bl_hv_OperatorLog_Ins(acnRAZCharge(), e);
    if (!r.ok())
        WriteErrorLog(r.failedStatement.isEmpty() ? QStringLiteral("bl_hv_OperatorLog_Ins") : r.failedStatement,
                      QStringLiteral("WriteOperatorLog"), r.ErrorMessage);
    return r.ok();
}

} // namespace dc

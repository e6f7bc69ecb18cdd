/*
 * Fills an operator log entry with the time, staff and workstation address, then writes it through
 * the insert procedure on the shared connection, logging a failure instead of throwing it.
 */
#include "core/OperatorLog.h"

#include "core/failures/ErrorLog.h"
#include "database/engine/ServerClock.h"
#include "core/SqlRoutines.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/engine/ServerClock.h"

namespace dc {

void FillOperatorLog(TOperatorLog &log, const QString &staffId, const QString &staffName)
{
    log.OperateTime = db::serverNow();
    log.OperatorID = staffId;
    log.OperatorName = staffName;
    log.IPAddress = MachineIP;
}

bool WriteOperatorLog(const TOperatorLog &log)
{
    const db::ProcResult r = db::bl_hv_OperatorLog_Ins(acnRAZCharge(), log);
    // When the result names no failed statement, the procedure's name goes to the error log in its
    // place.
    if (!r.ok())
        WriteErrorLog(r.failedStatement.isEmpty() ? QStringLiteral("bl_hv_OperatorLog_Ins") : r.failedStatement,
                      QStringLiteral("WriteOperatorLog"), r.logText());
    return r.ok();
}

} // namespace dc

#pragma once

#include "database/shared/OperatorLog.h"

#include <QDateTime>
#include <QString>

// Traceable actions of the operators (re-printed receipts, member window
// operations), one row of BL_TBL_OperatorLog each.
namespace dc {

// The entry as the procedure takes it, plus the time the caller filled in.
struct TOperatorLog : db::OperatorLogEntry {
    QDateTime OperateTime;  // kept for the caller; the database stamps its own time
};

// Adds who and where: OperateTime (business clock), the staff member (the
// logged-in one: CurrentStaffID, CurrentStaffName) and MachineIP. Call it
// last, just before writing.
void FillOperatorLog(TOperatorLog &log, const QString &staffId, const QString &staffName);

// Writes the entry through bl_hv_OperatorLog_Ins. It never interrupts the
// caller: a failure goes to the error log and false comes back.
bool WriteOperatorLog(const TOperatorLog &log);

} // namespace dc

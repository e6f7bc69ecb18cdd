/*
 * Logs a staff member in by ID: it checks the program right, loads the staff row and refills the
 * login globals from it.
 */
#include "core/FingerprintLogin.h"

#include "core/LoginGlobals.h"
#include "core/Rights.h"
#include "core/SqlRoutines.h"

namespace dc {

bool FingerprintLogin(const QString &staffId, QString *refusal)
{
    // An empty ID returns false without setting refusal, so the caller has nothing to show.
    if (staffId.isEmpty())
        return false;
    // The right is checked before the lookup, so an unknown ID without the right gets this
    // refusal.
    if (!HasPopedom(kProgramRight, staffId)) {
        *refusal = QStringLiteral("您无权使用该系统！");
        return false;
    }
    QSqlQuery q = db::exec(acnRAZCharge(),
                           QStringLiteral("SELECT StaffID, StaffName, AvoidPopedom, AdjustPopedom, ToExcel, PrintReport"
                                          " FROM BL_V_StaffInfo WHERE StaffID = ?"),
                           {staffId});
    if (!q.next()) {
        *refusal = QStringLiteral("无此人员信息！");
        return false;
    }
    // Nothing of the previous staff member carries over.
    resetLoginGlobals();
    // Column indexes follow the order of the SELECT list.
    CurrentStaffID = q.value(0).toString();
    CurrentStaffName = q.value(1).toString();
    StaffAvoidPopedom = q.value(2).toInt();
    StaffAdjustPopedom = q.value(3).toInt();
    StaffToExcel = q.value(4).toInt();
    StaffPrintReport = q.value(5).toInt();
    LoggedIn = true;
    return true;
}

} // namespace dc

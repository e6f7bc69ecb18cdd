/*
 * Fills the login globals from one staff row, after clearing them so that no field of an earlier
 * login survives.
 */
#include "core/login/LoginGlobals.h"

#include <QSqlQuery>

namespace dc {

void logInFromStaffRow(const QSqlQuery &row)
{
    resetLoginGlobals();
    CurrentStaffID = row.value(0).toString();
    CurrentStaffName = row.value(1).toString();
    StaffAvoidPopedom = row.value(2).toInt();
    StaffAdjustPopedom = row.value(3).toInt();
    StaffToExcel = row.value(4).toInt();
    StaffPrintReport = row.value(5).toInt();
    LoggedIn = true;
}

} // namespace dc

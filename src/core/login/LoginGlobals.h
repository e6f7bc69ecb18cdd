#pragma once

#include <QString>

class QSqlQuery;

// Who is logged in at this workstation. Every login way resets all of them
// (resetLoginGlobals) before it fills them, so nothing carries over.
namespace dc {

inline bool LoggedIn = false;
inline QString CurrentStaffID;
inline QString CurrentStaffName;
inline int StaffAvoidPopedom = 0;
inline int StaffAdjustPopedom = 0;
inline int StaffToExcel = 1;
inline int StaffPrintReport = 1;
inline bool LoginPswMatched = true;
// Set by the main window while a deposit window is open.
inline bool MainRefreshEnabled = true;

inline void resetLoginGlobals()
{
    LoggedIn = false;
    CurrentStaffID.clear();
    CurrentStaffName.clear();
    StaffAvoidPopedom = 0;
    StaffAdjustPopedom = 0;
    StaffToExcel = 1;
    StaffPrintReport = 1;
    LoginPswMatched = true;
}

// The columns of BL_V_StaffInfo a login fills the globals from, in the
// order logInFromStaffRow reads them.
inline const QString kLoginStaffColumns =
    QStringLiteral("StaffID, StaffName, AvoidPopedom, AdjustPopedom, ToExcel, PrintReport");
// Resets every login global, then logs in the staff member of `row` (the
// current row of a query selecting kLoginStaffColumns).
void logInFromStaffRow(const QSqlQuery &row);

} // namespace dc

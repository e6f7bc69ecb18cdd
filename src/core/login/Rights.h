#pragma once

#include "core/SqlRoutines.h"

#include <QString>
#include <QVariantList>

// Right numbers ("popedom"): a staff member holds the rights of his group.
// Rights are denied by default: no staff member, no row, no right.
namespace dc {

// The program's own number; the right to use this program.
inline constexpr int kProgramRight = 12;

// True when staff member `staffId` holds right `right`. Failures throw.
bool HasPopedom(int right, const QString &staffId);
// True when the logged-in staff member (CurrentStaffID) holds right `right`.
bool GetPopedomCount(int right);
// Lists every right of the logged-in staff member: StaffID, GroupID, PopedomID.
BoundSql GetStaffPopedomSQL();
// True when `staffId` is a cashier; otherwise tells the operator so.
bool CheckCashier(const QString &staffId);
// Lets a second staff member authorise one action that needs `right`: he
// identifies in the staff identity dialog and must hold the right. False
// when nobody identified (silently) or he lacks it (told).
bool RequirePopedom(int right);

} // namespace dc

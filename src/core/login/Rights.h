#pragma once

#include "core/SqlRoutines.h"
#include "core/grid/GridOperator.h"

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

// Whether the logged-in staff member may choose a grid's columns (right
// 2810). A right that cannot be read is not held.
bool HoldsColumnChooserRight();
// The logged-in staff member with the export and print flags of his login.
GridOperator LoggedInGridOperator();

} // namespace dc

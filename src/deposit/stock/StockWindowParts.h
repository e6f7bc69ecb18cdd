#pragma once

#include "core/SqlRoutines.h"

#include <QString>

namespace dc {
class TComboBoxCode;
} // namespace dc

// What the two stock windows share.
namespace dc::deposit {

// The storage units in use, none chosen. A failure leaves the list empty
// and is logged under `source`.
void FillStorageUnits(TComboBoxCode *combo, const QString &source);

// Whether the logged-in staff member still holds `right`; tells him when not.
bool StillHoldsRight(int right, const QString &actionName, const QString &source);

} // namespace dc::deposit

#pragma once

#include "core/grid/GridOperator.h"

#include <QString>

namespace dc {

class DataGrid;

// A list longer than this many pages asks before its preview opens.
inline constexpr int kAskAbovePages = 50;

// The print button of every report window: refuses a staff member without
// the print right, else reads every row of the list and opens the print
// preview of the grid (GridPreviewWindow.h), from which the operator picks
// a printer of the workstation and prints; the footer line names the staff
// member. A list of more than kAskAbovePages pages says how many and asks
// first.
void PrintGrid(DataGrid *grid, const GridOperator &by, const QString &title, const QString &condition);

} // namespace dc

#pragma once

#include "core/grid/GridOperator.h"

#include <QString>

namespace dc {

class DataGrid;

// The print button of every report window: refuses a staff member without
// the print right, else opens the print preview of the grid, from which the
// operator picks a printer of the workstation and prints; the footer line
// names the staff member.
void PrintGrid(DataGrid *grid, const GridOperator &by, const QString &title, const QString &condition);

} // namespace dc

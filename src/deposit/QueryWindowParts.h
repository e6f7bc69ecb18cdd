#pragma once

#include "core/SqlRoutines.h"
#include "core/grid/GridColumn.h"

#include <QList>
#include <QString>

namespace dc {
class DataGrid;
class TDictionaryExEdit;
} // namespace dc

class QLabel;

// Parts the deposit query windows share.
namespace dc::deposit {

// A staff look-up over BL_V_StaffInfo (name, code, initials; the StaffID is
// its value) on the shared connection, of sales managers only when asked.
TDictionaryExEdit *NewStaffLookup(bool salesManagers = false);

// A read-only grid that selects whole rows, one at a time.
DataGrid *NewReadOnlyGrid(const QString &name, const QList<GridColumn> &columns);

// Fills `grid` from the statement; a failure leaves it empty and is logged
// under `source`.
void OpenGrid(DataGrid *grid, const BoundSql &sql, const QString &source);

// A hint or command label in red.
QLabel *NewRedLabel(const QString &text);

} // namespace dc::deposit

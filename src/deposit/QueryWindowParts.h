#pragma once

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
// its value), narrowed by `condition` (" where ...") when given.
TDictionaryExEdit *NewStaffLookup(const QString &condition = {});

// A read-only grid that selects whole rows, one at a time.
DataGrid *NewReadOnlyGrid(const QString &name, const QList<GridColumn> &columns);

// A hint or command label in red.
QLabel *NewRedLabel(const QString &text);

} // namespace dc::deposit

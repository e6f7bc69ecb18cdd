#pragma once

#include <QString>

namespace dc {

// The staff member at a grid's export and print buttons, as the caller's
// login knows them: the grid refuses what the rights do not allow and names
// the staff member on the printout and in the export's operator-log row.
struct GridOperator {
    QString staffId;
    QString staffName;
    bool mayExport = false;
    bool mayPrint = false;
};

} // namespace dc

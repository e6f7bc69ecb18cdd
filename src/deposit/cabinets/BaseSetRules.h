#pragma once

#include "database/deposit/cabinets/Cabinets.h"

#include <QSqlDatabase>
#include <QString>

namespace dc::deposit {

// Which field a refused check sends the operator back to.
enum class CheckFocus { None, Name, Sign, Area, State };

// The outcome of a page's check: empty when the save may go on, else the
// message to show and the field to focus.
struct CheckResult {
    QString message;
    CheckFocus focus = CheckFocus::None;
    bool ok() const { return message.isEmpty(); }
};

// What the area page holds when its save is clicked.
struct AreaEdit {
    int dealSign = db::DealAdd;
    int areaId = 0;          // the row's, on modify and delete
    QString name;
    QString explain;
    QString signText;        // the shown text of the enabled choice
    int signIndex = 0;       // 0 enabled, 1 disabled
};

// What the cabinet page holds when its save is clicked.
struct CabinetEdit {
    int dealSign = db::DealAdd;
    int cabinetId = 0;       // the row's, on modify and delete
    QString rowName;         // the row's name (delete)
    int rowAreaId = 0;       // the row's area (delete)
    int rowState = 1;        // the row's CabinetState
    int rowSign = 0;         // the row's CabineSign (delete)
    QString name;
    int areaCount = 0;       // items of the area list
    int areaId = -1;         // the chosen area's id, -1 when none is chosen
    QString stateText;       // the shown text of the enabled choice
    int stateIndex = 0;      // 0 enabled, 1 disabled
};

// The checks of the area and cabinet pages, in the order the operator meets
// them; the look-ups run against the database as it stands (values bound).
// Database failures throw db::SqlFailure.
class BaseSetRules {
public:
    static CheckResult checkArea(const QSqlDatabase &db, const AreaEdit &e);
    static CheckResult checkCabinet(const QSqlDatabase &db, const CabinetEdit &e);
    // Modify is refused at its click already for a cabinet in use.
    static CheckResult checkCabinetModifyClick(int rowState);

    static db::CabinetAreaInput areaCall(const AreaEdit &e);
    static db::CabinetInput cabinetCall(const CabinetEdit &e);
};

} // namespace dc::deposit

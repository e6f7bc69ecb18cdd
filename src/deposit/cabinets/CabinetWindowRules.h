#pragma once

#include "database/engine/Sql.h"

#include <functional>

namespace dc::deposit {

// The filters of the cabinet window as the operator left them.
struct CabinetLinesFilter {
    int goodsState = 0;      // 0 all in keeping, 1 in deposit, 2 expired
    QString areaId;          // empty: every area
    QString cabinetId;       // empty: every cabinet
    QString telephone;       // as typed
    QString cardNum;         // as typed
};

// The buttons the logged-in staff member's rights allow.
struct CabinetButtons {
    bool consign = false;    // 1201
    bool takeOut = false;    // 1202
    bool extend = false;     // 1212
};

inline constexpr int kRegisterRight = 1201;
inline constexpr int kTakeOutRight = 1202;
inline constexpr int kExtendRight = 1212;

class CabinetWindowRules {
public:
    // The line list for the filters (every value bound).
    static db::BoundSql linesSql(const CabinetLinesFilter &f);
    // The lines the window opens on: those in keeping of one cabinet; an
    // empty or unknown id lists nothing.
    static db::BoundSql openingSql(const QString &cabinetId);
    // The buttons for the rights held; take-out also needs a listed line.
    static CabinetButtons buttons(const std::function<bool(int right)> &holdsRight, bool anyLine);
};

} // namespace dc::deposit

#pragma once

#include <functional>

namespace dc::deposit {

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
    // The buttons for the rights held; take-out also needs a listed line.
    static CabinetButtons buttons(const std::function<bool(int right)> &holdsRight, bool anyLine);
};

} // namespace dc::deposit

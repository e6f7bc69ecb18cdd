/*
 * Decides which cabinet-window buttons the staff member's rights enable.
 */
#include "deposit/cabinets/CabinetWindowRules.h"

namespace dc::deposit {

CabinetButtons CabinetWindowRules::buttons(const std::function<bool(int right)> &holdsRight, bool anyLine)
{
    // An empty holdsRight callback grants no right and is never called.
    auto holds = [&](int right) { return holdsRight && holdsRight(right); };
    return {holds(kRegisterRight), anyLine && holds(kTakeOutRight), holds(kExtendRight)};
}

} // namespace dc::deposit

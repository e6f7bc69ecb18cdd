#pragma once

#include <QString>

#include <functional>

namespace dc::deposit {

class TFrm_Register_Register;

// How the registration window is run modally; tests drive it themselves.
using RunConfirmation = std::function<int(TFrm_Register_Register &window)>;

// Opens the registration window in online mode for the order, with the
// cabinet proposed for its lines, modally; its result (mrOk: confirmed).
int OpenOnlineConfirmation(int onlineBillId, const QString &cabinetName, const QString &cabinetId,
                           const RunConfirmation &run);

} // namespace dc::deposit

#pragma once

#include <QString>

#include <functional>

namespace dc::deposit {

class TFrm_Register_Register;

// How the registration window is run modally; tests drive it themselves.
using RunConfirmation = std::function<int(TFrm_Register_Register &window)>;

// Opens the registration window in online mode for the order, modally; its
// result (mrOk: confirmed). The cabinet is proposed for the order's lines
// only while it can take them (enabled and holding no goods); otherwise the
// operator chooses one. `refreshBoard` shows the board what the save changed.
int OpenOnlineConfirmation(int onlineBillId, const QString &cabinetName, const QString &cabinetId,
                           const std::function<void()> &refreshBoard, const RunConfirmation &run);

} // namespace dc::deposit

#pragma once

namespace dc::deposit {

class TfrmRegisterMain;

// The main window's online registration action: the online orders, with the
// box selected on the board as their default cabinet.
void installOnlineWindows(TfrmRegisterMain &main);

} // namespace dc::deposit

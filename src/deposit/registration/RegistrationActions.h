#pragma once

namespace dc::deposit {

class TfrmRegisterMain;

// The main window's registration action: the registration window on the box
// selected on the board, which refreshes the board after each save.
void installRegistrationWindows(TfrmRegisterMain &main);

} // namespace dc::deposit

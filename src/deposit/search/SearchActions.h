#pragma once

namespace dc::deposit {

class TfrmRegisterMain;

// The main window's search action: the deposit search.
void installSearchWindows(TfrmRegisterMain &main);

} // namespace dc::deposit

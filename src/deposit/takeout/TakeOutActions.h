#pragma once

#include "deposit/takeout/TakeOutServices.h"

namespace dc::deposit {

class TfrmRegisterMain;

// Lets the main window's take-out, quick take-out and extension actions
// open their windows, on the box selected on the board; the windows that
// change deposits refresh the board themselves as well.
void installTakeOutWindows(TfrmRegisterMain &main, const TakeOutServices &services);

// The services as the program offers them: rights, card reading, staff
// identity, the quantity dialog, printing and rewritable member cards.
TakeOutServices defaultTakeOutServices();

} // namespace dc::deposit

#pragma once

#include "deposit/takeout/TakeOutServices.h"

namespace dc::deposit {

class TfrmRegisterMain;

// Lets the main window's base settings and cabinet actions open their
// windows: settings reload the board when they close; the cabinet window
// opens on the box selected on the board and starts registration, take-out
// and extension with the program's own windows.
// Reads a member card (card sort 1) through the card service the program
// installed; false when there is none or no card was read.
bool readMemberCard(QString &number);

void installCabinetWindows(TfrmRegisterMain &main, const TakeOutServices &takeOut);

} // namespace dc::deposit

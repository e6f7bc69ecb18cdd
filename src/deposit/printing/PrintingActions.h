#pragma once

namespace dc::deposit {

class TfrmRegisterMain;

// The main window's re-print action: the take-out voucher re-print.
void installPrintingWindows(TfrmRegisterMain &main);

} // namespace dc::deposit

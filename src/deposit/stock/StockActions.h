#pragma once

namespace dc::deposit {

class TfrmRegisterMain;

// The main window's stock actions: the batch transfer of deposits to stock
// and the transfer of old deposits to storage.
void installStockWindows(TfrmRegisterMain &main);

} // namespace dc::deposit

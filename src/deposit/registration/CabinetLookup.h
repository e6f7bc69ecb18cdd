#pragma once

namespace dc {
class TDictionaryExEdit;
}

namespace dc::deposit {

// Sets a lookup edit up to choose a cabinet that is in use for deposits:
// name, area and state shown, the CabinetID kept as its value, the drop-down
// following the edit.
void SetUpOpenCabinetLookup(TDictionaryExEdit *edit);

} // namespace dc::deposit

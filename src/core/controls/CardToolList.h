#pragma once

class QComboBox;

namespace dc {

// Fills `items` with the card tools of BL_V_CardToolTypeOfCustomer, each
// tool's name with its CardToolID as the item's data.
void FillCardToolList(QComboBox *items);

} // namespace dc

#pragma once

namespace dc {
class DataGrid;
}

namespace dc::rooms {

// The payment list's columns, field kinds and footer (the amount's sum), as
// the list window shows them: the benchmark reads the list into the same grid.
void SetUpPaymentListGrid(DataGrid *grid);

} // namespace dc::rooms

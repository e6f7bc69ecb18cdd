#pragma once

class QTableView;

namespace dc {

// Keeps the first column of `view` in place while the other columns scroll
// sideways: a second view over the same rows and selection, laid over the
// grid's left edge. A click on its title sorts as the grid's own would.
void FreezeFirstColumn(QTableView *view);

} // namespace dc

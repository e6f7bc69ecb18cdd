#pragma once

#include <QList>

class QTableView;

namespace dc {

// What the width rule knows of one column.
struct ColumnNeed {
    bool shown = true;
    bool text = true;   // left-aligned text (not a right-aligned figure)
    int designed = 0;   // the width the window gave it: never less
    int needed = 0;     // the width that shows its title and every cell whole
};

// The one rule for the column widths of every grid of the program:
//   - each shown column is as wide as designed and, where the grid has room,
//     as wide as its title and its widest cell need;
//   - width left over goes to the widest text column, so the grid ends at its
//     right edge;
//   - when the grid is too narrow for every column whole, the widest text
//     column gives way (down to its designed width) if that lets the grid
//     show every column; but when the width that designs give beyond the
//     contents is all that is missing, that width gives way instead and no
//     text is cut; otherwise every column stays whole and the grid scrolls
//     sideways (cutting one would not spare the scrolling).
// Returns the widths by column; hidden columns keep 0.
QList<int> FittedColumnWidths(const QList<ColumnNeed> &columns, int room);

// Fits the shown columns of `view` by the rule. A window calls it after each
// load, once the rows are in; the columns are fitted again whenever the
// grid's width, style or font changes. Measures the title and at most the header's
// resize-contents precision of rows per column.
void FitGridColumns(QTableView *view);

// Fits the columns of `view` again after its rows were replaced, with the
// needs measured for the same columns before: a grid that loads new rows
// into the same columns (a search, a report, a list read in batches) is
// measured once, not at every load. A column not yet measured with rows is
// measured now.
void RefitGridColumns(QTableView *view);

// The designed widths of `view`'s columns, by column (missing or 0: as the
// contents need); the columns are fitted to them at once.
void SetDesignedColumnWidths(QTableView *view, const QList<int> &widths);

// The width the widest cell of `view`'s column takes (its title aside), as
// the rule measures it for the fit: kept from the last measure, so asking
// for it again costs nothing.
int MeasuredCellWidth(QTableView *view, int column);

// True while FitGridColumns is resizing the columns of `view` (a grid that
// keeps its own widths tells the rule's resizes from the operator's).
bool IsFittingColumns(const QTableView *view);

} // namespace dc

#pragma once

#include <QString>

namespace dc {

class DataGrid;

// The column layout of every grid is kept per workstation in the program
// folder's DBGridEhTite.ini: section = the window's name, key = grid name
// "." field name, value = "index,width,marker,visible,sortIndex,dropDownRows,
// dropDownWidth". Only index, width and visibility are restored; keys of
// columns that left a grid stay in the file.
QString GridLayoutFile();

// Restores the saved layout, then puts the venue's own names for presented
// goods (memberPresentOtherName) and for pay types into the titles (see
// ReplaceGridTitleWords).
void ApplyGridLayout(DataGrid *grid, const QString &section);
// Writes one key per column, in column order. False when the file cannot be written.
bool SaveGridLayout(const DataGrid *grid, const QString &section);

// Replaces every occurrence of `oldWord` (any letter case) in the titles that
// hold it; the title is trimmed. False, and nothing changed, for a blank word.
bool ReplaceColumnCaption(DataGrid *grid, const QString &oldWord, const QString &newWord);

// The online-gift word becomes `presentName`, and the pay-type words the
// display names of PayTypeNames, unless every one still has its own word.
void ReplaceGridTitleWords(DataGrid *grid, const QString &presentName);

// Turns the column's sort marker without sorting, so that a window that
// reloaded its rows can sort by the same column again with the same order.
void SetGridSortMarker(DataGrid *grid, int column);

} // namespace dc

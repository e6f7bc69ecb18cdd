/*
 * Turns captions split at "|" into title cells over a row of columns. Each column's last level
 * becomes a cell that reaches down to the bottom title row. An upper level becomes one cell over
 * the run of adjacent columns that share every level down to it and go on below it. Example:
 * "销售|数量", "销售|金额", "备注" give "销售" over columns 0–1 on row 0, "备注" on rows 0–1, and "数量" and "金额"
 * on row 1.
 */
#include "core/grid/TitleLayout.h"

#include <algorithm>

namespace dc {

QStringList TitleLayout::levelsOf(const QString &caption)
{
    // A caption without "|" is one level, and an empty caption is one empty level.
    QStringList levels = caption.split(QLatin1Char('|'));
    for (QString &l : levels)
        l = l.trimmed();
    return levels;
}

namespace {

// Columns a and b share their levels 0..level, and both go on below it.
bool shareUpperLevel(const QStringList &a, const QStringList &b, int level)
{
    // A column whose last level is `level` has its own cell down to the bottom, so it is never
    // merged sideways there.
    if (a.size() <= level + 1 || b.size() <= level + 1)
        return false;
    for (int j = 0; j <= level; ++j) {
        if (a.at(j) != b.at(j))
            return false;
    }
    return true;
}

} // namespace

TitleLayout TitleLayout::build(const QStringList &captions)
{
    TitleLayout layout;
    QList<QStringList> levels;
    for (const QString &c : captions) {
        levels.append(levelsOf(c));
        layout.levelCount = std::max(layout.levelCount, int(levels.last().size()));
    }
    for (int row = 0; row < layout.levelCount; ++row) {
        for (int col = 0; col < levels.size(); ++col) {
            const QStringList &own = levels.at(col);
            if (row >= own.size())
                continue;
            if (row == own.size() - 1) {
                // rowSpan reaches the last title row: with three levels, a last level on row 1
                // spans 2 rows.
                layout.cells.append({row, layout.levelCount - row, col, col, own.at(row)});
                continue;
            }
            // The run was already emitted by its leftmost column, so columns inside it add
            // nothing.
            if (col > 0 && shareUpperLevel(levels.at(col - 1), own, row))
                continue; // already inside the cell started to the left
            int last = col;
            // Extends the run rightward while each next column shares levels 0 to row with this
            // one.
            while (last + 1 < levels.size() && shareUpperLevel(own, levels.at(last + 1), row))
                ++last;
            layout.cells.append({row, 1, col, last, own.at(row)});
        }
    }
    return layout;
}

} // namespace dc

/*
 * Sizes a table's shown columns to their contents plus twice the header margin. The last shown
 * column and the columns listed in `keep` are left as they are.
 */
#include "core/grid/TableColumns.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>

namespace dc {

void FitTableColumns(QTableView *table, const QList<int> &keep)
{
    const QHeaderView *header = table->horizontalHeader();
    const int air = 2 * table->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    int last = header->count() - 1;
    // Finds the last shown column, which the loop stops before. With no columns, or none shown,
    // the loop does not run.
    while (last > 0 && table->isColumnHidden(last))
        --last;
    for (int c = 0; c < last; ++c) {
        if (table->isColumnHidden(c) || keep.contains(c))
            continue;
        table->resizeColumnToContents(c);
        table->setColumnWidth(c, table->columnWidth(c) + air);
    }
}

} // namespace dc

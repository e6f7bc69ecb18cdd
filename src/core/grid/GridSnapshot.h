#pragma once

#include "core/grid/GridColumn.h"
#include "core/grid/GridFilter.h"
#include "core/grid/PackedRows.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <mutex>
#include <optional>

namespace dc {

// A shown column of the grid, as a snapshot holds it.
struct SnapshotColumn {
    GridColumn column;
    int field = -1;                   // its field in the rows; -1 when unbound
    FieldKind kind = FieldKind::Other;
    int printedWidth = 0;             // DataGrid::printedWidth, in screen pixels
};

// The rows of a grid as shown (filtered and sorted) in its shown columns,
// taken on the GUI thread at one moment and read from any thread afterwards,
// so that print and export work away from the GUI thread while the grid
// goes on. The rows are shared with the grid, not copied (PackedRows.h).
class GridSnapshot {
public:
    // `order`: the held row shown at each place; none when shown as held
    // (an empty order is a filter that lets no row through).
    GridSnapshot(QList<SnapshotColumn> columns, PackedRows rows, std::optional<QVector<int>> order, int footerRowCount);
    GridSnapshot(const GridSnapshot &) = delete;
    GridSnapshot &operator=(const GridSnapshot &) = delete;

    const QList<SnapshotColumn> &columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return m_order ? int(m_order->size()) : int(m_rows.size()); }
    QVariant value(int row, int column) const;   // the field's own value
    QString text(int row, int column) const;     // as the grid's cell shows it
    int footerRowCount() const { return m_footerRowCount; }
    // As the grid's footer shows it. The sums go over every row the first
    // time a footer is asked for, on whichever thread asks.
    QString footerText(int footerRow, int column) const;

private:
    QList<SnapshotColumn> m_columns;
    PackedRows m_rows;
    std::optional<QVector<int>> m_order;
    int m_footerRowCount = 0;
    mutable std::once_flag m_footersSummed;
    mutable QList<QStringList> m_footers;   // [footer row][column]
};

} // namespace dc

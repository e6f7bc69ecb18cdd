/*
 * Holds a grid's rows as they were shown at one moment and answers cells and footers from them.
 * value() maps a shown row through the optional order to a held row and reads the column's field,
 * text() formats that value as the grid's cell does, and footerText() works out every footer row
 * in one go and keeps the texts.
 */
#include "core/grid/GridSnapshot.h"

#include "core/grid/GridFooters.h"
#include "core/grid/GridTableModel.h"

namespace dc {

GridSnapshot::GridSnapshot(QList<SnapshotColumn> columns, PackedRows rows, std::optional<QVector<int>> order,
                           int footerRowCount)
    : m_columns(std::move(columns))
    , m_rows(std::move(rows))
    , m_order(std::move(order))
    , m_footerRowCount(footerRowCount)
{
}

QVariant GridSnapshot::value(int row, int column) const
{
    const int field = m_columns.at(column).field;
    // An unbound column gives a null value.
    if (field < 0)
        return {};
    return m_rows.value(m_order ? m_order->at(row) : row, field);
}

QString GridSnapshot::text(int row, int column) const
{
    return GridTableModel::displayText(value(row, column), m_columns.at(column).column);
}

QString GridSnapshot::footerText(int footerRow, int column) const
{
    // The first caller, on any thread, fills m_footers while any other callers wait, so print and
    // export read one finished table.
    std::call_once(m_footersSummed, [this] {
        for (int f = 0; f < m_footerRowCount; ++f) {
            QStringList texts;
            for (int c = 0; c < columnCount(); ++c) {
                const SnapshotColumn &shown = m_columns.at(c);
                texts << FooterCellText(shown.column, f, shown.kind, rowCount(), [&](FooterSum &sum) {
                    for (int r = 0; r < rowCount(); ++r)
                        sum.add(value(r, c));
                });
            }
            m_footers << texts;
        }
    });
    // A footer row or column out of range gives an empty string.
    return m_footers.value(footerRow).value(column);
}

} // namespace dc

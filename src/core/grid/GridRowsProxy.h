#pragma once

#include "core/grid/GridFilter.h"

#include <QAbstractProxyModel>
#include <QVector>

#include <optional>

namespace dc {

class GridTableModel;

// The grid's rows as shown: filtered by the filter builder's conditions and
// sorted by one column; the view, the footers, printing and export all read
// through it.
//
// Rows shown as held (no filter, no sort) cost nothing to map, however many
// there are: a million rows taken in are only told to the view. Otherwise
// the proxy keeps the held rows it shows, in their order: worked out again
// when the rows are replaced (or taken as the model worked them out on its
// reader, GridTableModel::takeRowsPassing), and extended as batches come.
// A title click keeps ties in the order they were shown in; rows taken in
// or filtered afresh are sorted from the order held. No sort shows the rows
// as held.
class GridRowsProxy : public QAbstractProxyModel {
    Q_OBJECT
public:
    GridRowsProxy(GridTableModel *table, QObject *parent);

    void setFilter(const GridFilter &filter);
    const GridFilter &filter() const { return m_filter; }
    // -1: as held.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The held rows shown, in the order shown; none when every row is shown as held.
    std::optional<QVector<int>> shownOrder() const { return m_asHeld ? std::nullopt : std::optional(m_order); }

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    // The columns' titles also over no rows.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // The fields of the filter's conditions among the rows' fields (-1: none).
    QVector<int> filterFields() const;
    // The rows shown for the filter and sort set now, over rows just taken in.
    void rebuild();
    // Changes the rows shown by `change`, keeping the view's current row and
    // selection on the rows they were on.
    template<class Change>
    void relayout(Change change);
    // Sorts `rows` (held rows) by the sort column, ties kept in their order.
    void sortRows(QVector<int> &rows) const;
    void rowsAppended(int first);

    GridTableModel *m_table;
    GridFilter m_filter;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_asHeld = true;                   // every held row, in the order held
    QVector<int> m_order;                   // otherwise: the held rows shown, in order
    mutable QVector<int> m_shownAt;         // held row -> row shown (-1), worked out when asked
};

} // namespace dc

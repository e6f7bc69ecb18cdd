/*
 * Maps the grid model's held rows to the rows the view shows: one to one while shown as held,
 * otherwise through m_order, a list of held row numbers that rebuild() works out from the filter
 * and the sort column. Model resets are passed on as resets, with the order rebuilt between their
 * begin and end. Inserted rows are passed on directly while shown as held, and otherwise merged by
 * rowsAppended(). Filter and sort changes go through relayout(), which moves persistent indexes to
 * keep the view's selection on its held rows. m_shownAt, the inverse of m_order, is dropped
 * whenever the order changes and rebuilt by mapFromSource() when next asked.
 */
#include "core/grid/GridRowsProxy.h"

#include "core/grid/GridTableModel.h"

#include <QCollator>

#include <algorithm>
#include <numeric>

namespace dc {

namespace {

QVector<int> everyRow(qsizetype count)
{
    QVector<int> rows(count);
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

bool lessThan(const QVariant &a, const QVariant &b, FieldKind kind)
{
    // A null sorts before any value: for a null and a value this is true only when a is the null,
    // and two nulls compare equal, so a stable sort keeps their order.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    switch (kind) {
    case FieldKind::Integer:
        return a.toLongLong() < b.toLongLong();
    case FieldKind::Number:
        // Read through text, so a held double and a number held as text compare by value; text
        // that is not a number counts as 0.
        return a.toString().toDouble() < b.toString().toDouble();
    case FieldKind::DateTime:
        return a.toDateTime() < b.toDateTime();
    default: {
        // Chinese text in the order people look it up (pinyin), not by code point.
        static const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        return collator.compare(a.toString(), b.toString()) < 0;
    }
    }
}

} // namespace

GridRowsProxy::GridRowsProxy(GridTableModel *table, QObject *parent)
    : QAbstractProxyModel(parent)
    , m_table(table)
{
    setSourceModel(table);
    // The grid's rows are replaced whole, or appended to in batches; nothing else changes them.
    connect(table, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(table, &QAbstractItemModel::modelReset, this, [this] {
        rebuild();
        endResetModel();
    });
    connect(table, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex &, int first, int last) {
        // Only while shown as held is a held row's number also its shown row, so the insert passes
        // on with the same numbers; otherwise rowsInserted hands the new rows to rowsAppended().
        if (m_asHeld)
            beginInsertRows({}, first, last);
    });
    connect(table, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int) {
        if (m_asHeld)
            endInsertRows();
        else
            rowsAppended(first);
    });
    connect(table, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
}

QVector<int> GridRowsProxy::filterFields() const
{
    QVector<int> fields;
    for (const GridCondition &c : m_filter.conditions)
        fields << m_table->fieldIndex(c.fieldName);
    return fields;
}

void GridRowsProxy::rebuild()
{
    m_shownAt.clear();
    // Taken whether or not it serves: it belongs to these rows only.
    std::optional<QVector<int>> passing = m_table->takeRowsPassing(m_filter);
    if (m_sortColumn >= columnCount())
        m_sortColumn = -1; // fewer columns now: the grid sorts again by field
    // As held only when there is neither a filter nor a sort; m_order then stays empty, and
    // rowCount() and the mappings read the model directly.
    m_asHeld = m_filter.isEmpty() && m_sortColumn < 0;
    if (m_asHeld) {
        m_order.clear();
        return;
    }
    // A sort alone takes every held row; a filter takes the rows the model already worked out for
    // it, or runs over all held rows now.
    if (m_filter.isEmpty())
        m_order = everyRow(m_table->rowCount());
    else
        m_order = passing ? std::move(*passing) : m_filter.rowsPassing(m_table->rows(), filterFields());
    sortRows(m_order);
}

void GridRowsProxy::sortRows(QVector<int> &rows) const
{
    // With no sort column the rows go back to held order, so a filtered list like [7, 2, 5]
    // becomes [2, 5, 7].
    if (m_sortColumn < 0) {
        std::sort(rows.begin(), rows.end());
        return;
    }
    const FieldKind kind = m_table->fieldKind(m_table->columns().at(m_sortColumn).fieldName);
    // Indexed by held row, so the comparator looks values up by row number; each value is read
    // once here rather than on every comparison.
    QVector<QVariant> values(m_table->rowCount());
    for (const int r : std::as_const(rows))
        values[r] = m_table->columnValue(r, m_sortColumn);
    // Descending swaps the arguments rather than negating the result, so equal values still
    // compare false and ties keep their place; nulls then come last.
    if (m_sortOrder == Qt::AscendingOrder)
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return lessThan(values.at(a), values.at(b), kind); });
    else
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return lessThan(values.at(b), values.at(a), kind); });
}

template<class Change>
void GridRowsProxy::relayout(Change change)
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are turned into source indexes while the old mapping still holds;
    // clearing m_shownAt after the change makes mapFromSource() use the new order, and a held row
    // no longer shown maps to an invalid index.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList held;
    held.reserve(before.size());
    for (const QModelIndex &i : before)
        held << mapToSource(i);
    change();
    m_shownAt.clear();
    QModelIndexList after;
    after.reserve(held.size());
    for (const QModelIndex &i : std::as_const(held))
        after << mapFromSource(i);
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridRowsProxy::setFilter(const GridFilter &filter)
{
    relayout([&] {
        m_filter = filter;
        rebuild();
    });
}

void GridRowsProxy::sort(int column, Qt::SortOrder order)
{
    relayout([&] {
        // Any column out of range, such as -1, means no sort.
        m_sortColumn = column >= 0 && column < columnCount() ? column : -1;
        m_sortOrder = order;
        if (m_filter.isEmpty() && m_sortColumn < 0) {
            m_asHeld = true;
            m_order.clear();
            return;
        }
        // Ties stay in the order they were shown in.
        if (m_asHeld)
            m_order = everyRow(m_table->rowCount());
        m_asHeld = false;
        sortRows(m_order);
    });
}

void GridRowsProxy::rowsAppended(int first)
{
    if (m_sortColumn >= 0) {
        // Appended rows fall among the sorted ones: sort afresh.
        beginResetModel();
        rebuild();
        endResetModel();
        return;
    }
    // Shown as held but for the filter.
    const QVector<int> passing = m_filter.rowsPassing(m_table->rows(), filterFields(), first);
    if (passing.isEmpty())
        return;
    // With no sort the shown order is ascending held order, so the new rows go at its end: with 10
    // shown and 3 new rows passing, they become shown rows 10 to 12.
    beginInsertRows({}, int(m_order.size()), int(m_order.size() + passing.size() - 1));
    m_order << passing;
    // Rebuilt on demand so that the appended rows are mapped too.
    m_shownAt.clear();
    endInsertRows();
}

QModelIndex GridRowsProxy::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this)
        return {};
    return m_table->index(m_asHeld ? proxyIndex.row() : m_order.at(proxyIndex.row()), proxyIndex.column());
}

QModelIndex GridRowsProxy::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    if (m_asHeld)
        return index(sourceIndex.row(), sourceIndex.column());
    // Built on first use after each change: one pass over m_order marks each held row's shown
    // place, leaving -1 for rows filtered out.
    if (m_shownAt.isEmpty() && !m_order.isEmpty()) {
        m_shownAt.fill(-1, m_table->rowCount());
        for (int shown = 0; shown < m_order.size(); ++shown)
            m_shownAt[m_order.at(shown)] = shown;
    }
    // value() with -1 also covers a held row beyond the built table, or an empty order that leaves
    // the table empty.
    const int shown = m_shownAt.value(sourceIndex.row(), -1);
    return shown < 0 ? QModelIndex() : index(shown, sourceIndex.column());
}

QModelIndex GridRowsProxy::index(int row, int column, const QModelIndex &parent) const
{
    // The model is flat: only the root has children, and a row or column out of range gives an
    // invalid index.
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex GridRowsProxy::parent(const QModelIndex &) const
{
    return {};
}

int GridRowsProxy::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_asHeld ? m_table->rowCount() : int(m_order.size());
}

int GridRowsProxy::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table->columnCount();
}

QVariant GridRowsProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Column titles come from the model; row titles fall back to the base class's.
    if (orientation == Qt::Horizontal)
        return m_table->headerData(section, orientation, role);
    return QAbstractItemModel::headerData(section, orientation, role);
}

bool GridRowsProxy::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && rowCount() > 0 && columnCount() > 0;
}

} // namespace dc

#pragma once

#include "core/grid/GridBatchQuery.h"
#include "core/grid/GridColumn.h"
#include "core/grid/GridFilter.h"
#include "core/grid/KeptSortedRows.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

namespace dc {

// The rows of a query held in memory, shown through the grid's columns: a
// column shows the value of its field (case-insensitive name), an unbound
// column shows nothing. Two columns may show the same field.
class GridTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    ~GridTableModel() override;

    // Takes every row of an executed query. Field kinds come from the
    // database's declared field types unless setFieldKind named them; a
    // field the driver gives only as text or untyped (SQLite: NUMERIC
    // columns, expressions) takes its kind from all its values. SQLite keeps
    // date-times as text, so a window names its date-time fields.
    void loadFrom(QSqlQuery &query);
    void setRows(const QStringList &fieldNames, const QVector<QVector<QVariant>> &rows);
    void setFieldKind(const QString &fieldName, FieldKind kind);
    void clearRows();

    // Reads the first batch of `query`. A batch that comes back full keeps
    // the model in batch mode: the view fetches the next batch as it scrolls
    // to the end, and sortBatches() reads the rows again in another order.
    // Otherwise the rows are all there and the model holds them as
    // loadFrom() does. `sortField` (a plain identifier or empty) sorts the
    // batches: each reads on from the last row when the database reads that
    // field in order (GridBatchQuery::seekableSortFields), else the whole
    // result is sorted once, into a kept copy that the batches read
    // (KeptSortedRows). Throws db::SqlFailure.
    void loadFirstBatch(const GridBatchQuery &query, const QString &sortField, Qt::SortOrder order);
    bool isBatched() const { return m_batch.has_value(); }
    // Batch mode: the first batch again, sorted by the field (one of the
    // query's own fields; another name is refused), read as above.
    // Throws db::SqlFailure.
    bool sortBatches(const QString &fieldName, Qt::SortOrder order);
    // Batch mode (even with every batch read): every row of the result, read
    // again from the first in one transaction that sees one state of the
    // database, so that print and export get one consistent list, the same
    // as a new search would show: rows recorded or removed by another
    // workstation among those already read are not missed or shown twice,
    // and the rows agree with the count that `total` hears first.
    // `progress` hears the rows read so far. Throws db::SqlFailure.
    void loadEveryRow(const std::function<void(qint64)> &total, const std::function<void(qint64)> &progress);
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    const QList<GridColumn> &columns() const { return m_columns; }
    void setColumns(const QList<GridColumn> &columns);
    GridColumn &columnRef(int column) { return m_columns[column]; }
    void moveColumn(int from, int to);
    void setColumnTitle(int column, const QString &title);

    int fieldIndex(const QString &fieldName) const;
    FieldKind fieldKind(const QString &fieldName) const;
    QStringList fieldNames() const { return m_fieldNames; }
    QVariant fieldValue(int row, int field) const { return m_rows.at(row).at(field); }
    QVariant columnValue(int row, int column) const;
    QString displayText(const QVariant &value, const GridColumn &column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    FieldKind kindOf(const QString &lowerName, int metaType) const;
    // Takes the fields of `query` and its rows, with the kinds of fields the
    // driver could not type found from those rows.
    void readFieldsAndRows(QSqlQuery &query);
    // Batch mode: also keeps the last row's sort and key values, as read.
    QVector<QVector<QVariant>> readRows(QSqlQuery &query, const std::function<void(qint64)> &progress = {});
    // Runs the batch statement of at most `limit` rows after the last row
    // read (from the first row when `fromStart`), from the kept sorted copy
    // when there is one.
    void execBatch(QSqlQuery &query, bool fromStart, qint64 limit) const;
    // Sorts the whole result once into the kept copy (a sorted batch mode),
    // unless the batches read the sort field in order on their own.
    void keepSorted();
    // Drops the kept copy, if any, without troubling the operator: it goes
    // with the connection anyway.
    void releaseKept();
    static QString nextKeptTableName();
    QStringList batchOrderFields() const;
    void appendRows(QVector<QVector<QVariant>> rows);

    QList<GridColumn> m_columns;
    QStringList m_fieldNames;
    QHash<QString, int> m_fieldIndex;               // lower-case name -> field
    QHash<QString, FieldKind> m_declaredKinds;      // lower-case name -> kind
    QVector<FieldKind> m_kinds;
    QVector<QVector<QVariant>> m_rows;
    std::optional<GridBatchQuery> m_batch;          // batch mode
    QString m_batchSortField;
    Qt::SortOrder m_batchSortOrder = Qt::DescendingOrder;
    bool m_moreRows = false;
    QVariantList m_lastKey;                         // batch mode: where the next batch starts
    KeptSortedRows m_kept{nextKeptTableName()};     // sorted batch mode: the result in that order
};

// Filters the rows by the filter builder's conditions and sorts them by one
// column; the view, the footers, printing and export all read through it.
class GridRowsProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setFilter(const GridFilter &filter);
    const GridFilter &filter() const { return m_filter; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    GridTableModel *table() const;
    GridFilter m_filter;
};

} // namespace dc

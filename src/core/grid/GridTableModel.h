#pragma once

#include "core/grid/GridBatchQuery.h"
#include "core/grid/GridColumn.h"
#include "core/grid/GridFilter.h"
#include "core/grid/GridReads.h"
#include "core/grid/KeptSortedRows.h"
#include "database/engine/ReaderThread.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace dc {

// The rows of a query held in memory (packed, PackedRows.h), shown through
// the grid's columns: a column shows the value of its field
// (case-insensitive name), an unbound column shows nothing. Two columns may
// show the same field.
//
// Every read of the database runs on the model's own reader thread and
// connection (ReaderThread.h), the GUI thread waiting without stopping
// (LongRead.h): the rows shown change only once a read is over, and a read
// the operator cancels changes nothing. A copy of the rows kept for the
// sorts lives on that connection.
//
// One read at a time: a read begun while another waits (one a timer or a
// reply begins inside that one's wait) takes over, and the older one,
// cancelled on the server, takes nothing in. Either way the rows are one
// whole result, and its further batches still load.
class GridTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // How a read ended: read to its end, cancelled (the operator, the
    // window closing, the program's end), or overtaken by a newer read of
    // the grid.
    enum class ReadEnd { Done, Cancelled, Overtaken };

    // The reads belong to `grid` (its parent too) and to its window.
    explicit GridTableModel(QWidget *grid);
    ~GridTableModel() override;

    // Takes every row of the statement. Field kinds come from the
    // database's declared field types unless setFieldKind named them; a
    // field the driver gives only as text or untyped (SQLite: NUMERIC
    // columns, expressions) takes its kind from all its values. SQLite keeps
    // date-times as text, so a window names its date-time fields. False when
    // the operator cancelled the read (the rows stay). Throws db::SqlFailure.
    bool loadQuery(const QString &sql, const QVariantList &args);
    void setRows(const QStringList &fieldNames, const QVector<QVector<QVariant>> &rows);
    // The rows of a procedure's result, `fields` its fields as the driver
    // typed them: kinds and values as a read of the same statement holds them.
    void setRows(const QSqlRecord &fields, const QVector<QVector<QVariant>> &rows);
    void setFieldKind(const QString &fieldName, FieldKind kind);
    void clearRows();

    // Reads the first batch of `query`. A batch that comes back full keeps
    // the model in batch mode: the view fetches the next batch as it scrolls
    // to the end, and sortBatches() reads the rows again in another order.
    // Otherwise the rows are all there and the model holds them as
    // loadQuery() does. `sortField` (a plain identifier or empty) sorts the
    // batches: each reads on from the last row when the database reads that
    // field in order (GridBatchQuery::seekableSortFields), else the whole
    // result is copied once, into a kept copy that the batches of this and
    // every later sort of the result read (KeptSortedRows). In batch mode the same read counts the whole result
    // and sums `sumFields` over it (wholeCount, wholeSum) when `counted` or
    // there are such fields. False when the operator cancelled (the rows
    // stay). Throws db::SqlFailure.
    bool loadFirstBatch(const GridBatchQuery &query, const QString &sortField, Qt::SortOrder order,
                        const QStringList &sumFields = {}, bool counted = false);
    bool isBatched() const { return m_batch.has_value(); }
    qint64 wholeCount() const { return m_wholeCount; }
    QVariant wholeSum(const QString &fieldName) const { return m_wholeSums.value(fieldName.toLower()); }
    // Batch mode: the first batch again, sorted by the field (one of the
    // query's own fields; another name is refused), read as above. False
    // when refused or cancelled (rows and order stay). Throws db::SqlFailure.
    bool sortBatches(const QString &fieldName, Qt::SortOrder order);
    // Batch mode (even with every batch read): every row of the result, read
    // again from the first in one transaction that sees one state of the
    // database, so that print and export get one consistent list, the same
    // as a new search would show: rows recorded or removed by another
    // workstation among those already read are not missed or shown twice.
    // Read batch by batch, each batch planned as the grid's batches are, or,
    // for a result whose first rows cost as much as all of them, in one
    // statement of the result in its order (GridBatchQuery::readsWholeAtOnce)
    // without counting its rows first. A sort that reads the kept copy reads it
    // again instead: the list as that sort shows it, as the database had it
    // when it was copied. Rows held whole from such a read are not read
    // again (Done at once) until new rows replace them. Anything but Done
    // leaves the rows as they were. Throws db::SqlFailure.
    // The rows that pass `shownBy` (the grid's filter) are worked out on
    // the reader as well, for the grid to take with the rows
    // (takeRowsPassing), and `alsoOnReader` runs there over the rows and
    // those passing (null: every row) before they are taken in: taking in
    // a million rows costs the GUI thread nothing per row.
    using RowsWork = std::function<void(const PackedRows &rows, const QVector<int> *passing)>;
    ReadEnd loadEveryRow(const GridFilter &shownBy = {}, const RowsWork &alsoOnReader = {});
    // The rows just taken in that pass `filter`, when they were worked out
    // with them; at most once, and only until other rows come.
    std::optional<QVector<int>> takeRowsPassing(const GridFilter &filter);
    // Batch mode: rows of the result are still unread.
    bool hasMoreRows() const { return m_moreRows; }
    // Not while a read waits: the view asks for the next batch afterwards.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // Runs `work` on the model's reader as a long read (LongRead.h): for a
    // window's own read whose rows the grid then shows. False when cancelled
    // or overtaken.
    bool runRead(const QString &text, db::ReaderThread::Work work);

    const QList<GridColumn> &columns() const { return m_columns; }
    void setColumns(const QList<GridColumn> &columns);
    GridColumn &columnRef(int column) { return m_columns[column]; }
    void moveColumn(int from, int to);
    void setColumnTitle(int column, const QString &title);

    int fieldIndex(const QString &fieldName) const;
    FieldKind fieldKind(const QString &fieldName) const;
    QStringList fieldNames() const { return m_fields.names; }
    QVariant fieldValue(int row, int field) const { return m_rows.value(row, field); }
    // Every row as held, in the order read: a copy shares them, and reads
    // them on any thread while the grid goes on.
    const PackedRows &rows() const { return m_rows; }
    QVariant columnValue(int row, int column) const;
    // The value as a cell of `column` shows it, on screen, on paper and in
    // a workbook's widths alike: a figure with the column's decimals when it
    // sets them, else in its shortest form (1, 1.5, 12, 1288.5); a date-time
    // as yyyy-MM-dd hh:mm:ss.
    static QString displayText(const QVariant &value, const GridColumn &column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // What a read of the rows in batch mode starts from: the query and its
    // order, with the kept copy of its rows, if any.
    struct BatchPlan {
        GridBatchQuery query;
        QString sortField;
        Qt::SortOrder order = Qt::DescendingOrder;
        std::shared_ptr<KeptSortedRows> kept;
    };
    // A first batch as read, for the model to take in.
    struct FirstBatch {
        GridFields fields;
        GridRows rows;
        qint64 wholeCount = 0;
        QHash<QString, QVariant> wholeSums;
    };

    using KeptCopies = QList<std::shared_ptr<KeptSortedRows>>;

    db::ReaderThread &reader();
    // Runs a read on the reader, dropping first the kept copies no longer
    // read, after cancelling any read of the grid still waiting.
    ReadEnd read(const QString &text, db::ReaderThread::Work work);
    // True when `plan`'s sort reads the kept copy of the rows.
    static bool readsKept(const BatchPlan &plan);
    // A new kept copy when `plan`'s sort reads one.
    static std::shared_ptr<KeptSortedRows> keptCopyFor(const BatchPlan &plan);
    // The kept copy the rows are read from now, if any (replaced by the next read).
    KeptCopies keptNow() const;
    // On the reader: drops `copies` without troubling the operator (they
    // go with the connection anyway).
    static void dropQuietly(const QSqlDatabase &db, const KeptCopies &copies);
    // On the reader: the first batch of `plan` (copying the rows first when
    // its sort reads a kept copy not yet made), in `fields` when given, else in the fields it reads.
    static FirstBatch readFirstBatch(const QSqlDatabase &db, db::ReadJob &job, const BatchPlan &plan,
                                     const QHash<QString, FieldKind> &declared, const GridFields *fields);
    static void indexKeptOrder(const QSqlDatabase &db, const BatchPlan &plan);
    static void execBatch(const QSqlDatabase &db, QSqlQuery &query, const BatchPlan &plan, const QVariantList &after,
                          qint64 limit);
    static QVector<int> keyColumns(const BatchPlan &plan, const GridFields &fields);
    static db::BatchReadTransaction::Plan readPlan(const BatchPlan &plan);
    // True when a whole read of `plan` reads the result in one statement.
    static bool readsWholeAtOnce(const BatchPlan &plan);
    // Leaves batch mode; the copy it read is dropped at the next read.
    void endBatches();
    void takeFields(GridFields fields);
    void takeRows(GridFields fields, const QVector<QVector<QVariant>> &rows);
    void appendRows(const PackedRows &rows);
    // Around taking in rows that replace those shown.
    void beginReplacingRows();
    void endReplacingRows();

    QList<GridColumn> m_columns;
    GridFields m_fields;
    QHash<QString, int> m_fieldIndex;               // lower-case name -> field
    QHash<QString, FieldKind> m_declaredKinds;      // lower-case name -> kind
    PackedRows m_rows;
    std::optional<BatchPlan> m_batch;               // batch mode
    bool m_moreRows = false;
    bool m_heldWhole = false;                       // batch mode: every row, from one whole read
    QVariantList m_lastKey;                         // batch mode: where the next batch starts
    qint64 m_wholeCount = 0;                        // batch mode: the whole result's rows
    QHash<QString, QVariant> m_wholeSums;           // and sums, by field name in lower case
    QWidget *m_grid;
    std::unique_ptr<db::ReaderThread> m_reader;
    KeptCopies m_stale;                             // copies no longer read, dropped by the next read
    quint64 m_readsBegun = 0;
    int m_readsWaiting = 0;                         // reads the GUI thread waits for, nested
    quint64 m_rowsReplaced = 0;                     // times rows replacing those shown were taken in
    // The rows just taken in that pass the filter, worked out with them.
    struct RowsPassing {
        GridFilter filter;
        QVector<int> rows;
    };
    std::optional<RowsPassing> m_rowsPassing;
};

} // namespace dc

#pragma once

#include "core/grid/GridBatchQuery.h"
#include "core/grid/GridColumn.h"
#include "core/grid/GridFilter.h"
#include "core/grid/GridTableModel.h"
#include "database/engine/ReaderThread.h"
#include "database/engine/ResultRows.h"

#include <QHash>
#include <QVariantList>
#include <QWidget>

#include <memory>
#include <utility>

class QTableView;

namespace dc {

class GridSnapshot;
class GridRowsProxy;
class GridFooterBar;
class MultiLevelHeader;

// The data grid of every list and report window: the rows of a query held in
// memory, shown through a list of columns in the grid's order.
//
//   auto *grid = new DataGrid(this);
//   grid->setObjectName("dbg_Voucher");            // its name in the layout file
//   grid->setColumns({GridColumn::make("ConsignationVoucher", "寄存单号", 120),
//                     GridColumn::make("Quantity", "数量|寄存"), ...});
//   grid->setFieldKind("ConsignationDate", FieldKind::DateTime);
//   grid->setFooterRowCount(1);                    // footers: GridColumn::footers
//   grid->loadQuery(sql, {args});                  // throws db::SqlFailure
//
// Every read of the database runs on the grid's own reader thread and
// connection while the window keeps painting; a read that takes longer than
// half a second shows its progress and "取消" (LongRead.h). The reads
// belong to the grid's window: it closing cancels them. A cancelled read
// leaves the grid as it was (rows, sort marker, current row): the loads
// answer false then. One read at a time: a read begun while another waits
// takes over, and the older one answers false.
//
// A click on a title sorts by that column (descending first, then turning)
// unless the column is not `sortable`;
// titles with "|" stack into levels; footer rows sit under the data. The
// window saves and restores the layout with ApplyGridLayout/SaveGridLayout
// (GridLayout.h), prints with PrintGrid (controls/GridPrintPreview.h), exports with
// ExportGridToExcel (GridExport.h), and filters with SelectFilterCombination
// (controls/FilterBuilder.h). Row numbers below are rows as shown (after
// the filter and the sort). Column widths follow the grid rule (ColumnFit.h):
// the widths set here are the designed ones, fitted after each load.
//
// A result that may be too large to hold (a search with no condition) loads
// with loadInBatches(): when its first batch comes back full, the rows come
// in batches as the view scrolls, a click on a title the database cannot
// read in order copies the whole result once, into a copy that this and
// every later click's batches read in their order (KeptSortedRows.h), and
// loadAllRows() reads the whole list once more, consistently and batch by
// batch, before printing or export; a print or export after it takes the
// rows then held. While rows remain unread,
// footers count and sum the whole result as the database had it when it was
// loaded; once every row is read, the rows shown.
class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);

    // Columns, in the grid's order.
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const;
    int columnCount() const;
    void setColumnVisible(int column, bool visible);
    void setColumnWidth(int column, int width);
    // Sets the column to the width that shows its title (with room for the
    // sort marker) and `sample`, its widest expected text, whole. A default
    // only: a layout restored afterwards (ApplyGridLayout) still wins.
    void fitColumnWidth(int column, const QString &sample = {});
    void setColumnTitle(int column, const QString &title);
    void moveColumn(int from, int to);
    void setSortMarker(int column, SortMarker marker);

    void setFooterRowCount(int count);
    int footerRowCount() const { return m_footerRows; }
    // The footer cell as shown: its text, the sum or the count of the rows shown.
    QString footerText(int footerRow, int column) const;

    // Rows.
    void setFieldKind(const QString &fieldName, FieldKind kind);
    FieldKind fieldKind(const QString &fieldName) const;
    // False when the operator cancelled the read. Throws db::SqlFailure.
    bool loadQuery(const QString &sql, const QVariantList &args = {});
    // False when the operator cancelled the read. Throws db::SqlFailure.
    bool loadInBatches(const GridBatchQuery &query);
    bool isBatched() const;
    // Batch mode: reads every row, so that the grid holds one consistent
    // list for print and export (see GridTableModel::loadEveryRow). True
    // when the grid holds every row; false when the read was cancelled or
    // overtaken by a newer read of the grid. Throws db::SqlFailure.
    bool loadAllRows();
    // The same before the print or export `action` ("打印", "导出"), for the
    // operator: a failure reported by the guard, a read overtaken by a
    // refresh of the list said so. True when the grid holds every row.
    bool readWholeListFor(const QString &action);
    // A window's own long read whose rows the grid then shows (a report's
    // procedure): `work` runs on the grid's reader thread with its
    // connection, as the grid's own reads do, the progress window showing
    // `text`. False when cancelled. Throws db::SqlFailure.
    bool runRead(const QString &text, db::ReaderThread::Work work);
    void setRows(const QStringList &fieldNames, const QVector<QVector<QVariant>> &rows);
    // The rows of a procedure's result, with the kinds and values a read of
    // its statement would give (GridTableModel::setRows).
    void setRows(const db::ResultRows &rows);
    int rowCount() const;
    bool isEmpty() const { return rowCount() == 0; }
    QVariant value(int row, int column) const;        // the field's own value
    QString text(int row, int column) const;          // as the cell shows it
    QVariant fieldValue(int row, const QString &fieldName) const;
    // The first row whose field holds `value`; -1 when none does.
    int findRow(const QString &fieldName, const QVariant &value) const;
    int currentRow() const;                           // -1 when none
    void setCurrentRow(int row);

    // Sorts by the column and turns its marker: descending unless it was
    // descending, then ascending. Unbound columns do not sort. In batch mode
    // the database sorts; a cancelled or failed sort leaves rows and marker.
    void sortByColumn(int column);

    void setFilter(const GridFilter &filter);
    const GridFilter &filter() const;

    QTableView *view() const { return m_view; }

    // The width a printout gives the column: as designed, and wide enough for
    // the widest cell the grid measures, as on screen (titles wrap on paper).
    int printedWidth(int column) const;

    // The rows as shown now in the shown columns, for print and export to
    // read on another thread (GridSnapshot.h).
    std::shared_ptr<const GridSnapshot> snapshot() const;

Q_SIGNALS:
    void currentRowChanged(int row);
    void rowActivated(int row);   // double click or Enter

private:
    // Runs a change of the columns or rows, then puts the header back in
    // step with the columns (a model reset resizes every section). New
    // columns are measured again; new rows in the same columns are not.
    enum class Changed { Columns, Rows };
    template<class Change>
    void changeColumns(Change change, Changed changed = Changed::Columns);
    void applyColumnGeometry();
    // The width that shows the column's title and `sample` whole.
    int neededWidth(int column, const QString &sample) const;
    void refreshFooter();
    void reapplySort();
    bool footersShowWholeResult() const;
    // Batch mode: every row, the footers' sums over the rows shown added on
    // the reader with them.
    GridTableModel::ReadEnd readEveryRow();

    GridTableModel *m_table;
    GridRowsProxy *m_rows;
    QTableView *m_view;
    MultiLevelHeader *m_header;
    GridFooterBar *m_footer;
    int m_footerRows = 0;
    // The footer texts as worked out for the rows shown, by footer row and
    // column: a sum goes over every row shown once per change of the rows,
    // not at every paint of the footers.
    struct FooterTexts {
        bool wholeResult = false;
        int rows = -1;
        QHash<std::pair<int, int>, QString> texts;
    };
    mutable FooterTexts m_footerTexts;
    bool m_applyingColumns = false;
    QString m_sortField;                     // the column last sorted by
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
};

} // namespace dc

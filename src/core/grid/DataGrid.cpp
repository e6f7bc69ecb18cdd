/*
 * Wraps a QTableView that shows a GridRowsProxy, which filters and sorts a GridTableModel, with a
 * MultiLevelHeader on top and a GridFooterBar painted underneath. Every column change goes through
 * changeColumns: it marks the resizes as the grid's own, applies visibility and designed widths,
 * then fits the columns by the grid rule. Widths the operator drags are written back into the
 * column definitions. Rows are loaded whole or in batches. For a batched list, sorting is done on
 * the database and footer sums come from whole-result figures or from reading every row. Footer
 * texts are cached until the shown rows, their count or the whole-result mode change.
 */
#include "core/grid/DataGrid.h"

#include "core/MessageBox.h"
#include "core/failures/DatabaseGuard.h"
#include "core/grid/ColumnFit.h"
#include "core/grid/GridFooters.h"
#include "core/grid/GridRowsProxy.h"
#include "core/grid/GridSnapshot.h"
#include "core/grid/GridTableModel.h"
#include "core/grid/MultiLevelHeader.h"

#include <algorithm>

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QVBoxLayout>

namespace dc {

// The footer rows under the data, aligned with the columns above.
class GridFooterBar : public QWidget {
public:
    GridFooterBar(DataGrid *grid, QHeaderView *header)
        : QWidget(grid)
        , m_grid(grid)
        , m_header(header)
    {
        setObjectName(QStringLiteral("footer"));
    }

    // Same padding as the view's rows, which the constructor sets to their font's height plus
    // eight; fitHeight adds one pixel for the bottom border, so two rows of 24 give a bar 49 high.
    int rowHeight() const { return fontMetrics().height() + 8; }
    // Every footer row whole, in the font the bar has now (the skin sets it
    // after the grid is built).
    void fitHeight() { setFixedHeight(m_grid->footerRowCount() * rowHeight() + 1); }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange)
            fitHeight();
        QWidget::changeEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        // Each cell is placed at its section's viewport position, shifted by the header's left
        // edge, so the footers scroll sideways with the columns and hidden columns leave no gap.
        const int x0 = m_header->geometry().left();
        for (int f = 0; f < m_grid->footerRowCount(); ++f) {
            for (int c = 0; c < m_grid->columnCount(); ++c) {
                if (m_header->isSectionHidden(c))
                    continue;
                const QRect r(x0 + m_header->sectionViewportPosition(c), f * rowHeight(), m_header->sectionSize(c),
                              rowHeight());
                p.setPen(palette().mid().color());
                p.drawRect(r.adjusted(0, 0, -1, -1));
                p.setPen(palette().text().color());
                // The text comes from footerText, which computes it once per cell and then answers
                // from its cache on every repaint.
                p.drawText(r.adjusted(3, 0, -3, 0), int(m_grid->columns().at(c).alignment), m_grid->footerText(f, c));
            }
        }
    }

private:
    DataGrid *m_grid;
    QHeaderView *m_header;
};

DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent)
    , m_table(new GridTableModel(this))
    , m_rows(new GridRowsProxy(m_table, this))
    , m_view(new QTableView(this))
    , m_header(new MultiLevelHeader(m_table, m_view))
{
    m_view->setHorizontalHeader(m_header);
    m_view->setModel(m_rows);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With a line height of 16 pixels, each row is 24 pixels high.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    m_view->verticalHeader()->hide();
    m_footer = new GridFooterBar(this, m_header);
    m_footer->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    // Only sortable columns answer a click; sortByColumn also ignores a column without a field.
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int column) {
        if (column >= 0 && column < columnCount() && columns().at(column).sortable)
            sortByColumn(column);
    });
    // Only the operator's drags are stored as the column's width. Resizes made while
    // m_applyingColumns is set, or while the fit rule runs, are skipped, as are zero sizes and
    // hidden sections, so the fit never overwrites the designed width.
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (!m_applyingColumns && !IsFittingColumns(m_view) && size > 0 && !m_header->isSectionHidden(logical))
            m_table->columnRef(logical).width = size;
        m_footer->update();
    });
    // The footers are painted at the header's scroll position, so they are repainted whenever it
    // scrolls.
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { Q_EMIT currentRowChanged(current.isValid() ? current.row() : -1); });
    connect(m_view, &QTableView::activated, this, [this](const QModelIndex &i) { Q_EMIT rowActivated(i.row()); });
    // Any change of the shown rows drops the cached footer texts.
    connect(m_rows, &QAbstractItemModel::modelReset, this, &DataGrid::refreshFooter);
    connect(m_rows, &QAbstractItemModel::layoutChanged, this, &DataGrid::refreshFooter);
    connect(m_rows, &QAbstractItemModel::rowsInserted, this, &DataGrid::refreshFooter);
    connect(m_rows, &QAbstractItemModel::rowsRemoved, this, &DataGrid::refreshFooter);
}

// The scope guard clears m_applyingColumns even when change() throws; the fit is then never
// reached. Changed::Columns measures every column again, while Changed::Rows reuses the needs
// already measured for the same columns.
template<class Change>
void DataGrid::changeColumns(Change change, Changed changed)
{
    m_applyingColumns = true;
    {
        // A change that fails (a read of the database) leaves the grid's
        // own resizing as it was.
        const auto applied = qScopeGuard([this] { m_applyingColumns = false; });
        change();
        applyColumnGeometry();
    }
    if (changed == Changed::Columns)
        FitGridColumns(m_view);
    else
        RefitGridColumns(m_view);
}

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    changeColumns([&] { m_table->setColumns(columns); });
    reapplySort();
}

const QList<GridColumn> &DataGrid::columns() const
{
    return m_table->columns();
}

int DataGrid::columnCount() const
{
    return int(m_table->columns().size());
}

// The columns' widths are their designed widths, fitted by the grid rule.
void DataGrid::applyColumnGeometry()
{
    QList<int> designed;
    for (int c = 0; c < columnCount(); ++c) {
        const GridColumn &col = columns().at(c);
        m_header->setSectionHidden(c, !col.visible);
        designed << col.width;
    }
    // SetDesignedColumnWidths fits the columns at once; the resulting section resizes happen while
    // callers hold m_applyingColumns, so they are not stored as widths.
    SetDesignedColumnWidths(m_view, designed);
    m_header->updateGeometry();
    m_footer->update();
}

void DataGrid::setColumnVisible(int column, bool visible)
{
    // The flag covers the resizes that applyColumnGeometry causes, so the fitted width is not
    // stored as the operator's.
    m_applyingColumns = true;
    m_table->columnRef(column).visible = visible;
    applyColumnGeometry();
    m_applyingColumns = false;
}

void DataGrid::setColumnWidth(int column, int width)
{
    m_applyingColumns = true;
    m_table->columnRef(column).width = width;
    applyColumnGeometry();
    m_applyingColumns = false;
}

void DataGrid::fitColumnWidth(int column, const QString &sample)
{
    setColumnWidth(column, neededWidth(column, sample));
}

int DataGrid::neededWidth(int column, const QString &sample) const
{
    const QStyle *style = m_view->style();
    // Only the text after the last '|' of the title is measured; a title without '|' is measured
    // whole.
    const QString title = columns().at(column).title.section(QLatin1Char('|'), -1);
    // Title width is the text plus four header margins and room for the sort mark. Cell width is
    // the sample in the view's font plus the delegate's padding: a 60-pixel sample with a
    // focus-frame margin of 2 gives 60 + 2*(2+1) + 3 = 69. The larger of the two wins.
    const int titleWidth = m_header->fontMetrics().horizontalAdvance(title)
                           + 4 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_header)
                           + style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, m_header);
    // As the item delegate pads a cell, plus the grid line and two pixels, so that rounding
    // never elides the text.
    const int cellWidth = m_view->fontMetrics().horizontalAdvance(sample)
                          + 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1) + 3;
    return std::max(titleWidth, cellWidth);
}

int DataGrid::printedWidth(int column) const
{
    // Never narrower than the designed width nor than the widest cell the last fit measured;
    // snapshot columns carry this width.
    return std::max(columns().at(column).width, MeasuredCellWidth(m_view, column));
}

std::shared_ptr<const GridSnapshot> DataGrid::snapshot() const
{
    QList<SnapshotColumn> shown;
    for (int c = 0; c < columnCount(); ++c) {
        const GridColumn &col = columns().at(c);
        if (col.visible)
            shown.append({col, col.fieldName.isEmpty() ? -1 : m_table->fieldIndex(col.fieldName), fieldKind(col.fieldName),
                          printedWidth(c)});
    }
    return std::make_shared<const GridSnapshot>(std::move(shown), m_table->rows(), m_rows->shownOrder(), m_footerRows);
}

void DataGrid::setColumnTitle(int column, const QString &title)
{
    m_table->setColumnTitle(column, title);
    m_header->viewport()->update();
    // A new title can change the width the header needs, so every column is measured again.
    FitGridColumns(m_view);
}

void DataGrid::moveColumn(int from, int to)
{
    changeColumns([&] { m_table->moveColumn(from, to); });
    reapplySort();
}

void DataGrid::setSortMarker(int column, SortMarker marker)
{
    m_table->columnRef(column).marker = marker;
    m_header->viewport()->update();
}

void DataGrid::setFooterRowCount(int count)
{
    // A negative count becomes 0, which hides the bar; the cached texts belong to the old rows, so
    // they are dropped.
    m_footerRows = std::max(0, count);
    m_footerTexts = {};
    m_footer->fitHeight();
    m_footer->setVisible(m_footerRows > 0);
}

QString DataGrid::footerText(int footerRow, int column) const
{
    const bool whole = footersShowWholeResult();
    // The cache is keyed by the whole-result mode and the shown row count; when either differs, it
    // starts empty.
    if (m_footerTexts.wholeResult != whole || m_footerTexts.rows != rowCount())
        m_footerTexts = {whole, rowCount(), {}};
    const std::pair<int, int> cell{footerRow, column};
    const auto known = m_footerTexts.texts.constFind(cell);
    if (known != m_footerTexts.texts.cend())
        return *known;
    const GridColumn &col = columns().at(column);
    // In whole-result mode the count is the model's whole count and each sum takes the model's
    // whole sum for the field; otherwise the value of every shown row is added.
    const QString text = FooterCellText(col, footerRow, fieldKind(col.fieldName), whole ? m_table->wholeCount() : rowCount(),
                          [&](FooterSum &sum) {
                              if (whole) {
                                  sum.add(m_table->wholeSum(col.fieldName));
                                  return;
                              }
                              for (int r = 0; r < rowCount(); ++r)
                                  sum.add(value(r, column));
                          });
    m_footerTexts.texts.insert(cell, text);
    return text;
}

bool DataGrid::footersShowWholeResult() const
{
    // Only while rows remain unread and no filter is set: with a filter, whole-result figures
    // would include rows the filter hides.
    return m_table->hasMoreRows() && filter().isEmpty();
}

void DataGrid::refreshFooter()
{
    m_footerTexts = {};
    m_footer->update();
}

void DataGrid::setFieldKind(const QString &fieldName, FieldKind kind)
{
    m_table->setFieldKind(fieldName, kind);
    refreshFooter(); // sums add whole numbers or hundredths by the kind
}

FieldKind DataGrid::fieldKind(const QString &fieldName) const
{
    return m_table->fieldKind(fieldName);
}

bool DataGrid::loadQuery(const QString &sql, const QVariantList &args)
{
    bool loaded = false;
    changeColumns([&] { loaded = m_table->loadQuery(sql, args); }, Changed::Rows);
    return loaded;
}

bool DataGrid::loadInBatches(const GridBatchQuery &query)
{
    // The sort the operator chose stays for the new rows.
    const QString sortField = IsPlainIdentifier(m_sortField) ? m_sortField : QString();
    // What the footers show of a result not read whole.
    QStringList sumFields;
    bool counted = false;
    for (const GridColumn &c : columns())
        for (const GridFooter &f : c.footers) {
            counted = counted || f.kind == GridFooter::Count;
            // Each summed field is asked for once, even when several footers sum it, and only when
            // its name is a plain identifier; counted records whether any footer counts rows.
            if (f.kind == GridFooter::Sum && IsPlainIdentifier(c.fieldName) && !sumFields.contains(c.fieldName))
                sumFields << c.fieldName;
        }
    bool loaded = false;
    changeColumns([&] {
        loaded = m_table->loadFirstBatch(query, sortField, m_sortOrder, sumFields, counted);
    }, Changed::Rows);
    if (!loaded)
        return false;
    // A batched result comes back already sorted by the field given to loadFirstBatch, so the
    // proxy is told not to sort; a result read whole is sorted locally again.
    if (m_table->isBatched()) {
        refreshFooter();
        m_rows->sort(-1); // the database's order
    } else {
        reapplySort();
    }
    return true;
}

bool DataGrid::isBatched() const
{
    return m_table->isBatched();
}

bool DataGrid::loadAllRows()
{
    // A list read whole has nothing more to read and counts as done.
    if (!m_table->isBatched())
        return true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    return readEveryRow() == GridTableModel::ReadEnd::Done;
}

// Sums for every Sum footer are gathered while the batches arrive, so the footer cache can be
// filled afterwards without going over the rows again. Each row in `passing` is added, or every
// row of the batch when there is no such list.
GridTableModel::ReadEnd DataGrid::readEveryRow()
{
    struct Sum {
        std::pair<int, int> cell; // footer row, column
        int field;
        FooterSum sum;
    };
    QList<Sum> sums;
    for (int c = 0; c < columnCount(); ++c) {
        const GridColumn &col = columns().at(c);
        for (int f = 0; f < m_footerRows; ++f)
            if (col.footers.value(f).kind == GridFooter::Sum)
                sums.append({{f, c}, col.fieldName.isEmpty() ? -1 : m_table->fieldIndex(col.fieldName),
                             FooterSum(fieldKind(col.fieldName))});
    }
    bool added = false;
    const GridTableModel::ReadEnd end =
        m_table->loadEveryRow(filter(), [&](const PackedRows &rows, const QVector<int> *passing) {
            // As footerText() adds them: the value of each row shown, null where the column shows no field.
            const auto add = [&](qsizetype row) {
                for (Sum &s : sums)
                    s.sum.add(s.field < 0 ? QVariant() : rows.value(row, s.field));
            };
            if (passing)
                std::for_each(passing->cbegin(), passing->cend(), add);
            else
                for (qsizetype r = 0; r < rows.size(); ++r)
                    add(r);
            added = true;
        });
    // Only a read that finished and delivered at least one batch replaces the cache; Cancelled or
    // Overtaken leave it to be rebuilt by footerText. Count footers are not stored here:
    // footerText computes them, and it finds this cache still valid because its key matches.
    if (end == GridTableModel::ReadEnd::Done && added) {
        m_footerTexts = {footersShowWholeResult(), rowCount(), {}};
        for (const Sum &s : std::as_const(sums))
            m_footerTexts.texts.insert(s.cell, s.sum.text(columns().at(s.cell.second)));
    }
    return end;
}

bool DataGrid::readWholeListFor(const QString &action)
{
    if (!m_table->isBatched())
        return true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    GridTableModel::ReadEnd end = GridTableModel::ReadEnd::Cancelled;
    // A failure is logged and shown by GuardDatabase; the caller only learns that the list was not
    // read.
    if (!GuardDatabase(window()->objectName(), [&] { end = readEveryRow(); }))
        return false;
    // A new read of the list (a refresh) came first: what it reads now is
    // not what the operator asked for.
    if (end == GridTableModel::ReadEnd::Overtaken)
        ShowMsg(QStringLiteral("读取列表时有新的查询，未%1，请重新%1。").arg(action), 1);
    // `action` names what the caller wanted, in the message; any result other than Done tells the
    // caller to stop.
    return end == GridTableModel::ReadEnd::Done;
}

bool DataGrid::runRead(const QString &text, db::ReaderThread::Work work)
{
    return m_table->runRead(text, std::move(work));
}

void DataGrid::setRows(const QStringList &fieldNames, const QVector<QVector<QVariant>> &rows)
{
    changeColumns([&] {
        m_table->setRows(fieldNames, rows);
    }, Changed::Rows);
}

void DataGrid::setRows(const db::ResultRows &rows)
{
    changeColumns([&] {
        m_table->setRows(rows.header(), rows.values());
    }, Changed::Rows);
}

int DataGrid::rowCount() const
{
    return m_rows->rowCount();
}

QVariant DataGrid::value(int row, int column) const
{
    return m_rows->index(row, column).data(Qt::EditRole);
}

QString DataGrid::text(int row, int column) const
{
    return m_rows->index(row, column).data(Qt::DisplayRole).toString();
}

QVariant DataGrid::fieldValue(int row, const QString &fieldName) const
{
    const int f = m_table->fieldIndex(fieldName);
    if (f < 0 || row < 0 || row >= rowCount())
        return {};
    // The shown row is mapped to the model's row because the proxy may filter and sort.
    return m_table->fieldValue(m_rows->mapToSource(m_rows->index(row, 0)).row(), f);
}

int DataGrid::findRow(const QString &fieldName, const QVariant &value) const
{
    const int f = m_table->fieldIndex(fieldName);
    if (f < 0)
        return -1;
    // A linear search in shown order: the first shown row whose field equals `value`, or -1 when
    // none does or the field is unknown.
    for (int row = 0; row < rowCount(); ++row)
        if (m_table->fieldValue(m_rows->mapToSource(m_rows->index(row, 0)).row(), f) == value)
            return row;
    return -1;
}

int DataGrid::currentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void DataGrid::setCurrentRow(int row)
{
    m_view->setCurrentIndex(m_rows->index(row, 0));
}

void DataGrid::sortByColumn(int column)
{
    if (column < 0 || column >= columnCount() || columns().at(column).fieldName.isEmpty())
        return;
    // The next order is the opposite of the current marker: a descending column turns ascending,
    // and any other turns descending, so a first click sorts descending.
    const bool ascending = columns().at(column).marker == SortMarker::Descending;
    const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    const QString field = columns().at(column).fieldName;
    // For a batched list, the database reads the rows again in the new order; when that fails or
    // is refused, the marker and the kept sort stay as they were.
    if (m_table->isBatched()) {
        // Sorted on the database: read along an index, or from the list's kept copy.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        bool sorted = false;
        GuardDatabase(QStringLiteral("DataGrid"), [&] {
            changeColumns([&] { sorted = m_table->sortBatches(field, order); }, Changed::Rows);
        });
        if (!sorted)
            return;
    }
    setSortMarker(column, ascending ? SortMarker::Ascending : SortMarker::Descending);
    m_sortField = field;
    m_sortOrder = order;
    // Batched rows already arrive sorted, so the proxy sorts only a list read whole.
    if (!m_table->isBatched())
        m_rows->sort(column, m_sortOrder);
}

// The proxy sorts by column position: after the columns changed, find the
// sorted field again.
void DataGrid::reapplySort()
{
    // Batched lists keep the database's order. Otherwise the kept field is looked up by name,
    // ignoring case; when no column shows it any more, the sort is forgotten and the proxy returns
    // to the model's order.
    if (m_sortField.isEmpty() || m_table->isBatched())
        return;
    for (int c = 0; c < columnCount(); ++c) {
        if (columns().at(c).fieldName.compare(m_sortField, Qt::CaseInsensitive) == 0) {
            m_rows->sort(c, m_sortOrder);
            return;
        }
    }
    m_sortField.clear();
    m_rows->sort(-1);
}

void DataGrid::setFilter(const GridFilter &filter)
{
    m_rows->setFilter(filter);
}

const GridFilter &DataGrid::filter() const
{
    return m_rows->filter();
}

} // namespace dc

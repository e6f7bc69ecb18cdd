/*
 * Freezes a table view's first column by laying a second table view, a child of the grid, over the
 * grid's left edge. The overlay shares the grid's model and selection model, hides every column
 * but 0, and copies the grid's column-0 width, row heights and sort indicator. Its vertical scroll
 * is tied to the grid's in both directions. A click on its title sets the grid's sort indicator,
 * and an event filter on the grid places the overlay again on each resize or layout request.
 */
#include "core/grid/FrozenColumn.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace dc {

namespace {

class FrozenColumnView : public QTableView {
public:
    explicit FrozenColumnView(QTableView *base)
        : QTableView(base)
        , m_base(base)
    {
        setObjectName(QStringLiteral("frozenColumn"));
        setModel(base->model());
        // Shared selection, so a row picked in either view is marked in both.
        setSelectionModel(base->selectionModel());
        setSelectionBehavior(base->selectionBehavior());
        setEditTriggers(base->editTriggers());
        setAlternatingRowColors(base->alternatingRowColors());
        // Keyboard focus stays with the grid underneath.
        setFocusPolicy(Qt::NoFocus);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        verticalHeader()->setVisible(base->verticalHeader()->isVisible());
        verticalHeader()->setDefaultSectionSize(base->verticalHeader()->defaultSectionSize());
        // Its width is set only from the grid's column 0, never by dragging here.
        horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        horizontalHeader()->setSortIndicatorShown(base->horizontalHeader()->isSortIndicatorShown());
        // The grid's viewport goes below the overlay, so the frozen column paints over the
        // scrolling cells.
        base->viewport()->stackUnder(this);
        hideOtherColumns();

        // Only column 0 matters; the overlay is placed again because its width is that column's
        // width.
        connect(base->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
            if (logical == 0) {
                setColumnWidth(0, size);
                place();
            }
        });
        connect(base->verticalHeader(), &QHeaderView::sectionResized, this,
                [this](int logical, int, int size) { setRowHeight(logical, size); });
        connect(base->horizontalHeader(), &QHeaderView::sortIndicatorChanged, horizontalHeader(),
                &QHeaderView::setSortIndicator);
        connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
            QHeaderView *h = m_base->horizontalHeader();
            if (!m_base->isSortingEnabled())
                return;
            // Ascending for a new column or after descending, otherwise descending: a column
            // marked ascending turns descending. A sorting-enabled QTableView sorts on its
            // header's indicator change.
            const bool ascending = h->sortIndicatorSection() != column || h->sortIndicatorOrder() == Qt::DescendingOrder;
            h->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        });
        // Tied in both directions; setValue with an unchanged value emits nothing, so the pair
        // does not loop.
        connect(verticalScrollBar(), &QScrollBar::valueChanged, base->verticalScrollBar(), &QScrollBar::setValue);
        connect(base->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
        // Columns inserted later would otherwise show in the overlay.
        connect(base->model(), &QAbstractItemModel::columnsInserted, this, [this] { hideOtherColumns(); });
        base->installEventFilter(this);
        place();
        show();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A resize or layout request of the grid can change its viewport height and header sizes,
        // which set the overlay's geometry.
        if (watched == m_base && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
            place();
        return QTableView::eventFilter(watched, event);
    }

private:
    void hideOtherColumns()
    {
        for (int c = 1; c < model()->columnCount(); ++c)
            setColumnHidden(c, true);
        setColumnWidth(0, m_base->columnWidth(0));
    }

    // Over the grid's first column, from the top of its titles to the
    // bottom of its rows.
    void place()
    {
        const int frame = m_base->frameWidth();
        // Starts past the grid's frame and its row header when shown; the height spans the titles
        // and the viewport.
        setGeometry(frame + (m_base->verticalHeader()->isVisible() ? m_base->verticalHeader()->width() : 0), frame,
                    m_base->columnWidth(0) + frameWidth(),
                    m_base->viewport()->height() + m_base->horizontalHeader()->height());
    }

    QTableView *m_base;
};

} // namespace

void FreezeFirstColumn(QTableView *view)
{
    new FrozenColumnView(view);
}

} // namespace dc

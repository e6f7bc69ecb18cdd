/*
 * Draws a horizontal header whose column titles are split on '|' into levels, laid out by
 * TitleLayout over the visible columns in their shown order. The height is the layout's level
 * count times one title row. paintEvent() draws each laid-out cell as one header section spanning
 * its columns and rows. Only a cell that is a single column's bottom title shows that column's
 * sort marker. Section widths measure only the last '|' piece of a title.
 */
#include "core/grid/MultiLevelHeader.h"

#include "core/grid/GridTableModel.h"
#include "core/grid/TitleLayout.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace dc {

namespace {

// Visible columns in the order shown, with their titles.
void visibleColumns(const QHeaderView *header, const GridTableModel *table, QList<int> *logical, QStringList *titles)
{
    // Walks visual positions, so `logical` maps a visible-order index to a logical section. This
    // is how TitleLayout's column indices are resolved in paintEvent().
    for (int v = 0; v < header->count(); ++v) {
        const int l = header->logicalIndex(v);
        if (header->isSectionHidden(l))
            continue;
        logical->append(l);
        titles->append(table->columns().at(l).title);
    }
}

} // namespace

MultiLevelHeader::MultiLevelHeader(GridTableModel *table, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_table(table)
{
    setSectionsClickable(true);
    setHighlightSections(false);
}

int MultiLevelHeader::levelHeight() const
{
    // The text height plus 8 pixels of padding. For example, a 20-pixel font gives 28-pixel rows.
    return fontMetrics().height() + 8;
}

QSize MultiLevelHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    QList<int> logical;
    QStringList titles;
    visibleColumns(this, m_table, &logical, &titles);
    // The base width is kept. For example, three levels with 28-pixel rows give a height of 84.
    s.setHeight(TitleLayout::build(titles).levelCount * levelHeight());
    return s;
}

QSize MultiLevelHeader::sectionSizeFromContents(int logicalIndex) const
{
    const GridColumn &column = m_table->columns().at(logicalIndex);
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.section = logicalIndex;
    // A title of "A|B" is measured as "B".
    opt.text = column.title.section(QLatin1Char('|'), -1);
    // SortDown reserves room for the marker on sortable columns, so a later click does not need a
    // wider section.
    opt.sortIndicator = column.sortable ? QStyleOptionHeader::SortDown : QStyleOptionHeader::None;
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), this);
}

void MultiLevelHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    QList<int> logical;
    QStringList titles;
    visibleColumns(this, m_table, &logical, &titles);
    const TitleLayout layout = TitleLayout::build(titles);
    // The max() keeps the division defined when no column is visible and the layout has no levels.
    const int rowHeight = viewport()->height() / std::max(1, layout.levelCount);
    for (const TitleCell &cell : layout.cells) {
        const int firstLogical = logical.at(cell.firstColumn);
        const int lastLogical = logical.at(cell.lastColumn);
        const int left = sectionViewportPosition(firstLogical);
        // The right edge is the last column's position plus its width, so a cell spans every
        // visible column between them at their scrolled positions.
        const int right = sectionViewportPosition(lastLogical) + sectionSize(lastLogical);
        const int top = cell.row * rowHeight;
        // A cell reaching the last level stretches to the viewport bottom and absorbs the
        // remainder of the integer division. For example, with a height of 85 and 3 levels, rows
        // are 28 pixels and the bottom cell ends at 85.
        const int bottom = cell.row + cell.rowSpan >= layout.levelCount ? viewport()->height() : top + cell.rowSpan * rowHeight;
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = QRect(left, top, right - left, bottom - top);
        opt.text = cell.text;
        opt.textAlignment = Qt::AlignCenter;
        // The section is the cell's first column, so the style can treat the spanning cell as that
        // section.
        opt.section = firstLogical;
        opt.sortIndicator = QStyleOptionHeader::None;
        // Only a one-column cell on the bottom level carries the column's marker. Cells spanning
        // several columns never do.
        if (cell.firstColumn == cell.lastColumn && cell.row + cell.rowSpan >= layout.levelCount) {
            switch (m_table->columns().at(firstLogical).marker) {
            case SortMarker::Descending:
                opt.sortIndicator = QStyleOptionHeader::SortDown;
                break;
            case SortMarker::Ascending:
                opt.sortIndicator = QStyleOptionHeader::SortUp;
                break;
            case SortMarker::None:
                break;
            }
        }
        style()->drawControl(QStyle::CE_Header, &opt, &painter, this);
    }
}

} // namespace dc

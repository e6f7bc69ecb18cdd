#include "core/grid/ColumnFit.h"

#include <QEvent>
#include <QHeaderView>
#include <QResizeEvent>
#include <QTableView>

#include <algorithm>

namespace dc {

QList<int> FittedColumnWidths(const QList<ColumnNeed> &columns, int room)
{
    QList<int> widths(columns.size(), 0);
    int total = 0;
    qsizetype widestText = -1;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const ColumnNeed &col = columns.at(c);
        if (!col.shown)
            continue;
        widths[c] = std::max(col.designed, col.needed);
        total += widths[c];
        if (col.text && (widestText < 0 || widths[c] > widths[widestText]))
            widestText = c;
    }
    if (widestText < 0)
        return widths;
    const int giveWay = widths[widestText] - columns.at(widestText).designed;
    if (total < room) {
        widths[widestText] += room - total;
    } else if (total > room && total - giveWay <= room) {
        // When the width that designs give beyond the contents is all that
        // is missing, it gives way and no text is cut; otherwise the widest
        // text gives way and the designs stay.
        int spare = 0;
        for (qsizetype c = 0; c < columns.size(); ++c)
            if (columns.at(c).shown)
                spare += widths[c] - std::min(widths[c], columns.at(c).needed);
        int over = total - room;
        if (over > spare) {
            widths[widestText] -= over;
            return widths;
        }
        for (qsizetype c = 0; c < columns.size() && over > 0; ++c) {
            const int give = columns.at(c).shown ? std::min(over, widths[c] - std::min(widths[c], columns.at(c).needed)) : 0;
            widths[c] -= give;
            over -= give;
        }
    }
    return widths;
}

namespace {

const QString kStateName = QStringLiteral("dc_columnFit");

// The rule's memory for one grid: designed widths, the measured needs (-1:
// not measured since the last load) and the fit in progress. Refits when the
// grid's width changes, and measures again when its style or font does.
class ColumnFitState : public QObject {
public:
    explicit ColumnFitState(QTableView *view)
        : QObject(view)
        , m_view(view)
    {
        setObjectName(kStateName);
        QHeaderView *header = view->horizontalHeader();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::Interactive);
        view->viewport()->installEventFilter(this);
        view->installEventFilter(this);
    }

    static ColumnFitState *of(QTableView *view)
    {
        auto *state = view->findChild<QObject *>(kStateName, Qt::FindDirectChildrenOnly);
        return state ? static_cast<ColumnFitState *>(state) : new ColumnFitState(view);
    }

    void forgetNeeds()
    {
        m_needs.fill(-1, m_view->horizontalHeader()->count());
        m_cells.fill(-1, m_view->horizontalHeader()->count());
    }

    void setDesigned(const QList<int> &widths) { m_designed = widths; }
    bool fitting() const { return m_fitting; }

    // The widest cell's width, its title aside (measured as need() measures).
    int cells(int column)
    {
        if (m_needs.size() != m_view->horizontalHeader()->count())
            forgetNeeds();
        need(column);
        return std::max(0, m_cells.at(column));
    }

    void apply()
    {
        QHeaderView *header = m_view->horizontalHeader();
        const int count = header->count();
        if (m_needs.size() != count)
            forgetNeeds();
        QList<ColumnNeed> columns(count);
        for (int c = 0; c < count; ++c) {
            ColumnNeed &col = columns[c];
            col.shown = !header->isSectionHidden(c);
            if (!col.shown)
                continue;
            col.needed = need(c);
            col.designed = std::max(m_designed.value(c), header->minimumSectionSize());
            col.text = isTextColumn(c);
        }
        const QList<int> widths = FittedColumnWidths(columns, m_view->viewport()->width());
        m_fitting = true;
        for (int c = 0; c < count; ++c)
            if (columns.at(c).shown && header->sectionSize(c) != widths.at(c))
                header->resizeSection(c, widths.at(c));
        m_fitting = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view->viewport() && event->type() == QEvent::Resize) {
            const auto *resize = static_cast<QResizeEvent *>(event);
            // The cells are measured in the rows in sight: a taller grid
            // shows more of them.
            if (resize->oldSize().height() < resize->size().height())
                forgetNeeds();
            if (resize->oldSize() != resize->size())
                apply();
        } else if (watched == m_view
                   && (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange
                       || event->type() == QEvent::Show)) {
            // A skin applied after the grid was filled, or a grid filled
            // before its window was first shown in its style: measure again.
            forgetNeeds();
            apply();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The title's and the widest cell's width, measured once per load in
    // the fonts and padding the grid is shown in, as the header and the
    // view's own delegate size them. Of the cells (at most the header's
    // resize-contents precision of rows), only those whose texts are the
    // longest are sized by the delegate: sizing every cell costs tens of
    // milliseconds per load on a list of a few thousand rows.
    // A column measured without rows is measured again once it has some.
    int need(int column)
    {
        if (m_needs.at(column) >= 0)
            return m_needs.at(column);
        m_view->ensurePolished();
        int cells = 0;
        for (const QModelIndex &index : longestCells(column))
            cells = std::max(cells, m_view->sizeHintForIndex(index).width());
        if (cells > 0 && m_view->showGrid())
            ++cells; // the grid line, as the view sizes a column to its contents
        const int needed = std::max(m_view->horizontalHeader()->sectionSizeHint(column), cells);
        if (m_view->model() && m_view->model()->rowCount() > 0) {
            m_needs[column] = needed;
            m_cells[column] = cells;
        }
        return needed;
    }

    // The cells of `column` with the longest texts, a wide (CJK) character
    // counting twice: a text of fewer characters may still be the widest,
    // so the few longest are all sized.
    QList<QModelIndex> longestCells(int column) const
    {
        constexpr int kCandidates = 4;
        const QAbstractItemModel *model = m_view->model();
        if (!model)
            return {};
        const int rows = std::min(model->rowCount(), std::max(1, m_view->horizontalHeader()->resizeContentsPrecision()));
        QList<std::pair<qsizetype, int>> longest; // (length, row), longest first
        for (int row = 0; row < rows; ++row) {
            if (m_view->isRowHidden(row))
                continue;
            const QString text = model->index(row, column).data(Qt::DisplayRole).toString();
            qsizetype length = text.size();
            for (const QChar ch : text)
                length += ch.unicode() >= 0x2E80 ? 1 : 0;
            if (longest.size() == kCandidates && length <= longest.last().first)
                continue;
            const auto at = std::find_if(longest.begin(), longest.end(), [&](const auto &l) { return l.first < length; });
            longest.insert(at, {length, row});
            if (longest.size() > kCandidates)
                longest.removeLast();
        }
        QList<QModelIndex> cells;
        for (const auto &l : longest)
            cells << model->index(l.second, column);
        return cells;
    }

    // Figures stand right-aligned; the first row tells (no rows: all text).
    bool isTextColumn(int column) const
    {
        const QAbstractItemModel *model = m_view->model();
        if (!model || model->rowCount() == 0)
            return true;
        const QVariant align = model->index(0, column).data(Qt::TextAlignmentRole);
        return !(Qt::Alignment(align.toInt()) & Qt::AlignRight);
    }

    QTableView *m_view;
    QList<int> m_designed;
    QList<int> m_needs;
    QList<int> m_cells;
    bool m_fitting = false;
};

} // namespace

void FitGridColumns(QTableView *view)
{
    ColumnFitState *state = ColumnFitState::of(view);
    state->forgetNeeds();
    state->apply();
}

void RefitGridColumns(QTableView *view)
{
    ColumnFitState::of(view)->apply();
}

void SetDesignedColumnWidths(QTableView *view, const QList<int> &widths)
{
    ColumnFitState *state = ColumnFitState::of(view);
    state->setDesigned(widths);
    state->apply();
}

int MeasuredCellWidth(QTableView *view, int column)
{
    return ColumnFitState::of(view)->cells(column);
}

bool IsFittingColumns(const QTableView *view)
{
    const auto *state = view->findChild<const QObject *>(kStateName, Qt::FindDirectChildrenOnly);
    return state && static_cast<const ColumnFitState *>(state)->fitting();
}

} // namespace dc

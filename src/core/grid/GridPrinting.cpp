#include "core/grid/GridPrinting.h"

#include "core/printing/PrintRoutines.h"
#include "core/grid/DataGrid.h"
#include "core/grid/TitleLayout.h"
#include "database/engine/ServerClock.h"

#include <QPainter>
#include <QPrinter>
#include <QSqlRecord>

#include <algorithm>
#include <functional>

namespace dc {

namespace {

// Lengths on paper are worked out in points and scaled to the printer.
constexpr double kScreenDpi = 96.0;
constexpr int kBodyPoints = 9;
constexpr int kTitlePoints = 14;
// A grid wider than the page is printed smaller, down to this share of its
// size (9 points become about 6); what is still too wide continues on further
// pages, the first column repeated at the left of each.
constexpr double kReadableScale = 0.65;

QList<int> shownColumns(const DataGrid &grid)
{
    QList<int> shown;
    for (int c = 0; c < grid.columnCount(); ++c)
        if (grid.columns().at(c).visible)
            shown << c;
    return shown;
}

double paperWidth(const DataGrid &grid, int column, int resolution)
{
    return grid.printedWidth(column) * resolution / kScreenDpi;
}

double paperWidth(const DataGrid &grid, const QList<int> &columns, int resolution)
{
    double total = 0;
    for (const int c : columns)
        total += paperWidth(grid, c, resolution);
    return total;
}

// The columns printed side by side on one page, with their places.
struct ColumnBand {
    QList<int> columns;
    QList<double> left;
    QList<double> width;
    TitleLayout titles;
    QList<double> levelHeight;   // each title row, tall enough for its cells' wrapped text
    double titleHeight = 0;
};

// The shown columns in bands no wider than `pageWidth` at `scale`.
QList<ColumnBand> bandsOf(const DataGrid &grid, const QList<int> &shown, int resolution, double scale, double pageWidth)
{
    QList<ColumnBand> bands;
    ColumnBand band;
    double x = 0;
    for (const int c : shown) {
        const double w = paperWidth(grid, c, resolution) * scale;
        // Half a device pixel for the rounding of a grid scaled to the page's width exactly.
        if (!band.columns.isEmpty() && x + w > pageWidth + 0.5) {
            bands << band;
            band = {};
            x = 0;
            const int first = shown.first();
            const double firstWidth = paperWidth(grid, first, resolution) * scale;
            if (firstWidth + w <= pageWidth + 0.5) {
                band.columns << first;
                band.left << 0;
                band.width << firstWidth;
                x = firstWidth;
            }
        }
        band.columns << c;
        band.left << x;
        band.width << w;
        x += w;
    }
    if (!band.columns.isEmpty())
        bands << band;
    return bands;
}

} // namespace

QString PrintFooterLine(const QDateTime &now, const QString &staffName)
{
    return QStringLiteral("打单时间:") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral("   打单人:")
           + staffName + QStringLiteral("  审核人:") + QStringLiteral("________");
}

GridPrintJob::GridPrintJob(const DataGrid &grid, QString title, QString condition, QString footerLine)
    : m_grid(grid)
    , m_title(std::move(title))
    , m_condition(std::move(condition))
    , m_footerLine(std::move(footerLine))
{
}

void GridPrintJob::choosePageOrientation(QPrinter *printer) const
{
    printer->setPageOrientation(QPageLayout::Portrait);
    const double portrait = printer->pageLayout().paintRectPixels(printer->resolution()).width();
    if (paperWidth(m_grid, shownColumns(m_grid), printer->resolution()) > portrait)
        printer->setPageOrientation(QPageLayout::Landscape);
}

void GridPrintJob::render(QPrinter *printer) const
{
    QPainter p(printer);
    const QFont body(kPrintFontFamily, kBodyPoints);
    const QFont titleFont(kPrintFontFamily, kTitlePoints, QFont::Bold);
    const QRectF page(QPointF(0, 0), printer->pageLayout().paintRectPixels(printer->resolution()).size());
    p.setFont(body);
    const double lineHeight = p.fontMetrics().height() * 1.5;

    const QList<int> shown = shownColumns(m_grid);
    const double total = paperWidth(m_grid, shown, printer->resolution());
    const double scale = total > page.width() ? std::max(page.width() / total, kReadableScale) : 1.0;
    QFont cells = body;
    cells.setPointSizeF(kBodyPoints * scale);
    p.setFont(cells);
    const double rowHeight = p.fontMetrics().height() * 1.5;
    const double padding = 3 * scale * printer->resolution() / kScreenDpi;

    QList<ColumnBand> bands = bandsOf(m_grid, shown, printer->resolution(), scale, page.width());
    for (ColumnBand &band : bands) {
        QStringList captions;
        for (const int c : band.columns)
            captions << m_grid.columns().at(c).title;
        band.titles = TitleLayout::build(captions);
        band.levelHeight = QList<double>(band.titles.levelCount, rowHeight);
        const auto needed = [&](const TitleCell &t) {
            const double width = band.left.at(t.lastColumn) + band.width.at(t.lastColumn) - band.left.at(t.firstColumn);
            return p.boundingRect(QRectF(0, 0, std::max(1.0, width - 2 * padding), 1e6), Qt::TextWordWrap | Qt::AlignHCenter, t.text)
                       .height()
                   + rowHeight - p.fontMetrics().height();
        };
        // Single rows first, then cells reaching over several rows get what they still lack in their last one.
        for (const TitleCell &t : band.titles.cells)
            if (t.rowSpan == 1)
                band.levelHeight[t.row] = std::max(band.levelHeight.at(t.row), needed(t));
        for (const TitleCell &t : band.titles.cells) {
            double spanned = 0;
            for (int r = t.row; r < t.row + t.rowSpan; ++r)
                spanned += band.levelHeight.at(r);
            band.levelHeight[t.row + t.rowSpan - 1] += std::max(0.0, needed(t) - spanned);
        }
        for (const double h : band.levelHeight)
            band.titleHeight += h;
    }

    const auto drawCell = [&p, padding](const QRectF &r, const QString &text, Qt::Alignment align, bool wrap) {
        p.drawRect(r);
        p.drawText(r.adjusted(padding, 0, -padding, 0),
                   int(align | Qt::AlignVCenter | (wrap ? Qt::TextWordWrap : Qt::TextSingleLine)), text);
    };
    const double bottom = page.height() - 2 * lineHeight;
    bool firstPage = true;
    for (const ColumnBand &band : bands) {
        const auto cellRect = [&band](int first, int last, double top, double height) {
            return QRectF(band.left.at(first), top, band.left.at(last) + band.width.at(last) - band.left.at(first), height);
        };
        const auto drawPageFrame = [&]() -> double {
            if (!firstPage)
                printer->newPage();
            firstPage = false;
            p.setFont(titleFont);
            const double titleHeight = p.fontMetrics().height() * 1.4;
            p.drawText(QRectF(0, 0, page.width(), titleHeight), Qt::AlignCenter, m_title);
            p.setFont(body);
            double top = titleHeight + lineHeight;   // the two empty lines of the page header
            for (const QString &line : m_condition.split(QLatin1Char('\n'))) {
                p.drawText(QRectF(0, top, page.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
                top += lineHeight;
            }
            // The footer line, then one empty line, at the foot of the page.
            p.drawText(QRectF(0, page.height() - 2 * lineHeight, page.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       m_footerLine);
            p.setFont(cells);
            for (const TitleCell &t : band.titles.cells) {
                double y = top, h = 0;
                for (int r = 0; r < t.row; ++r)
                    y += band.levelHeight.at(r);
                for (int r = t.row; r < t.row + t.rowSpan; ++r)
                    h += band.levelHeight.at(r);
                drawCell(cellRect(t.firstColumn, t.lastColumn, y, h), t.text, Qt::AlignHCenter, true);
            }
            return top + band.titleHeight;
        };
        double top = drawPageFrame();
        const auto printLine = [&](const std::function<QString(int column)> &text) {
            if (top + rowHeight > bottom)
                top = drawPageFrame();
            for (int i = 0; i < band.columns.size(); ++i) {
                const int c = band.columns.at(i);
                drawCell(cellRect(i, i, top, rowHeight), text(c), m_grid.columns().at(c).alignment, false);
            }
            top += rowHeight;
        };
        for (int r = 0; r < m_grid.rowCount(); ++r)
            printLine([&](int c) { return m_grid.text(r, c); });
        for (int f = 0; f < m_grid.footerRowCount(); ++f)
            printLine([&](int c) { return m_grid.footerText(f, c); });
    }
}

void PrintQueryList(const QString &sql, const QVariantList &args, const GridFilter &filter, const QString &condition,
                    const QString &info)
{
    services::QueryListSource rows{sql, args, {}};
    if (!filter.isEmpty()) {
        rows.filter = [filter](const QSqlRecord &row) {
            for (const GridCondition &c : filter.conditions) {
                if (!c.accepts(row.value(c.fieldName)))
                    return false;
            }
            return true;
        };
    }
    PrintQueryList(rows, condition, info);
}

} // namespace dc

/*
 * Lays out a grid snapshot on printer pages and prints them. GridPages works out at construction,
 * from the printer's resolution and page layout, one scale for the whole grid, bands of columns
 * that fit the page width, each band's title heights and how many lines a page holds; paint then
 * draws any page from that fixed layout. ChoosePageOrientation must run before GridPages is built,
 * since the layout reads the page once. PrintPages prints a range of pages, through a partial file
 * when the printer writes to a file, and replaces the target only after a whole printout.
 */
#include "core/grid/GridPrinting.h"

#include "core/printing/PrintRoutines.h"
#include "core/grid/BackgroundWork.h"
#include "core/grid/GridSnapshot.h"
#include "core/grid/PartialFile.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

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

// Fonts are made afresh where they are used: a font is not shared between
// the thread that shows pages and the one that prints them.
QFont bodyFont(double points)
{
    QFont font(kPrintFontFamily);
    font.setPointSizeF(points);
    return font;
}

QFont titleFont()
{
    return QFont(kPrintFontFamily, kTitlePoints, QFont::Bold);
}

QList<double> paperWidths(const GridSnapshot &rows, int resolution)
{
    QList<double> widths;
    // printedWidth is in screen pixels at 96 dpi: 96 pixels become 600 device pixels, one inch, on
    // a 600 dpi printer.
    for (const SnapshotColumn &c : rows.columns())
        widths << c.printedWidth * resolution / kScreenDpi;
    return widths;
}

double sum(const QList<double> &values)
{
    double total = 0;
    for (const double v : values)
        total += v;
    return total;
}

// Pages `first` to `last` onto the printer as it is set; a cancel abandons
// the printout.
PrintEnd printOnto(const GridPages &pages, QPrinter *printer, int first, int last, BackgroundJob &job)
{
    QPainter p;
    if (!p.begin(printer))
        return PrintEnd::Failed;
    // The job counts the pages of this range, so printing pages 3 to 5 shows three steps.
    job.setTotal(last - first + 1);
    for (int page = first; page <= last; ++page) {
        if (job.cancelled()) {
            // The print run is aborted and the painter ended before returning.
            printer->abort();
            p.end();
            return PrintEnd::Cancelled;
        }
        // Each page after the first starts a new sheet; the first uses the one begin() opened.
        if (page > first && !printer->newPage())
            return PrintEnd::Failed;
        pages.paint(p, page);
        job.setDone(page - first + 1);
    }
    // end() tells whether the print run finished.
    return p.end() ? PrintEnd::Printed : PrintEnd::Failed;
}

} // namespace

QString PrintFooterLine(const QDateTime &now, const QString &staffName)
{
    // Minutes in 24-hour time; the last field is a row of underscores left to be filled in by
    // hand.
    return QStringLiteral("打单时间:") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral("   打单人:")
           + staffName + QStringLiteral("  审核人:") + QStringLiteral("________");
}

void ChoosePageOrientation(const GridSnapshot &rows, QPrinter *printer)
{
    // Portrait is set first, so a grid that fits prints portrait even on a printer left in
    // landscape; the widths are unscaled, so a grid slightly too wide turns landscape rather than
    // shrinking.
    printer->setPageOrientation(QPageLayout::Portrait);
    const double portrait = printer->pageLayout().paintRectPixels(printer->resolution()).width();
    if (sum(paperWidths(rows, printer->resolution())) > portrait)
        printer->setPageOrientation(QPageLayout::Landscape);
}

GridPages::GridPages(std::shared_ptr<const GridSnapshot> rows, const QPrinter &printer, QString title, QString condition,
                     QString footerLine)
    : m_rows(std::move(rows))
    , m_title(std::move(title))
    , m_condition(std::move(condition))
    , m_footerLine(std::move(footerLine))
    , m_resolution(printer.resolution())
{
    const QPageLayout layout = printer.pageLayout();
    const QRectF printed = layout.paintRectPixels(m_resolution);
    const QRectF full = layout.fullRectPixels(m_resolution);
    // Painting has its origin at the printable area's top left; m_paper is the whole sheet in
    // those coordinates, its left and top negative by the margins.
    m_paper = QRectF(-printed.left(), -printed.top(), full.width(), full.height());
    m_pageWidth = printed.width();
    m_pageHeight = printed.height();
    m_lineHeight = QFontMetrics(bodyFont(kBodyPoints), &printer).height() * 1.5;
    m_titleHeight = QFontMetrics(titleFont(), &printer).height() * 1.4;

    QList<double> widths = paperWidths(*m_rows, m_resolution);
    const double total = sum(widths);
    // One scale for every column: a grid 1.2 page widths wide prints at 1/1.2, about 0.83; one 2
    // page widths wide would need 0.5, so it stays at 0.65 and runs over several bands. A grid
    // that fits keeps 1.
    const double scale = total > m_pageWidth ? std::max(m_pageWidth / total, kReadableScale) : 1.0;
    for (double &w : widths)
        w *= scale;
    m_cellPoints = kBodyPoints * scale;
    // Row height comes from the scaled font, while the page header and footer lines keep the
    // 9-point line height.
    m_rowHeight = QFontMetrics(bodyFont(m_cellPoints), &printer).height() * 1.5;
    // Cell padding is 3 screen pixels, scaled like the widths.
    m_padding = 3 * scale * m_resolution / kScreenDpi;
    layOutBands(printer, widths);
}

void GridPages::layOutBands(const QPrinter &printer, const QList<double> &paperWidths)
{
    // The shown columns in bands no wider than the page; half a device pixel
    // for the rounding of a grid scaled to the page's width exactly.
    Band band;
    double x = 0;
    for (int c = 0; c < m_rows->columnCount(); ++c) {
        const double w = paperWidths.at(c);
        // A column starts a new band when it would overrun the page; the first column of a band is
        // kept however wide it is, so no band is left without a column.
        if (!band.columns.isEmpty() && x + w > m_pageWidth + 0.5) {
            m_bands << band;
            band = {};
            x = 0;
            // A later band repeats column 0 at its left only when column 0 and the column starting
            // the band fit side by side; else that column starts the band alone. Band columns hold
            // snapshot indexes, while left and width go by position in the band.
            if (paperWidths.first() + w <= m_pageWidth + 0.5) {
                band.columns << 0;
                band.left << 0;
                band.width << paperWidths.first();
                x = paperWidths.first();
            }
        }
        band.columns << c;
        band.left << x;
        band.width << w;
        x += w;
    }
    // Adds the last band; a grid with no columns still gets one empty band, so bandOf always has a
    // band to return.
    if (!band.columns.isEmpty() || m_bands.isEmpty())
        m_bands << band;

    const QFontMetricsF cells(bodyFont(m_cellPoints), &printer);
    const double textHeight = QFontMetrics(bodyFont(m_cellPoints), &printer).height();
    // Each line of the condition text takes one header line.
    const double conditionHeight = m_condition.split(QLatin1Char('\n')).size() * m_lineHeight;
    // The last two lines of the page hold the footer line and an empty line.
    const double bottom = m_pageHeight - 2 * m_lineHeight;
    // Data rows and footer rows run on as one list of lines across the pages.
    const int lines = m_rows->rowCount() + m_rows->footerRowCount();
    for (Band &b : m_bands) {
        QStringList captions;
        for (const int c : b.columns)
            captions << m_rows->columns().at(c).column.title;
        b.titles = TitleLayout::build(captions);
        b.levelHeight = QList<double>(b.titles.levelCount, m_rowHeight);
        // The height a title cell's text needs, wrapped in its spanned width less the padding on
        // both sides, plus the row's spacing beyond the text height; the width is kept at least 1
        // for columns narrower than their padding.
        const auto needed = [&](const TitleCell &t) {
            const double width = b.left.at(t.lastColumn) + b.width.at(t.lastColumn) - b.left.at(t.firstColumn);
            return cells.boundingRect(QRectF(0, 0, std::max(1.0, width - 2 * m_padding), 1e6),
                                      Qt::TextWordWrap | Qt::AlignHCenter, t.text)
                       .height()
                   + m_rowHeight - textHeight;
        };
        // Single rows first, then cells reaching over several rows get what they still lack in their last one.
        for (const TitleCell &t : b.titles.cells)
            if (t.rowSpan == 1)
                b.levelHeight[t.row] = std::max(b.levelHeight.at(t.row), needed(t));
        // A cell spanning levels that are together too short makes up the difference in its last
        // level: needing 60 over two levels of 20, it adds 20 to the second.
        for (const TitleCell &t : b.titles.cells) {
            double spanned = 0;
            for (int r = t.row; r < t.row + t.rowSpan; ++r)
                spanned += b.levelHeight.at(r);
            b.levelHeight[t.row + t.rowSpan - 1] += std::max(0.0, needed(t) - spanned);
        }
        b.titleHeight = sum(b.levelHeight);
        // A page holds at least one line, however tall its titles.
        const double firstLine = m_titleHeight + m_lineHeight + conditionHeight + b.titleHeight;
        // E.g. 700 points of room below the titles with 20-point rows gives 35 lines a page; the
        // small epsilon keeps an exact fit from flooring one short.
        b.linesPerPage = std::max(1, int(std::floor((bottom - firstLine) / m_rowHeight + 1e-9)));
        b.firstPage = m_count;
        // Lines divided by lines per page, rounded up; with no lines at all a band still takes one
        // page. All pages of one band come before those of the next.
        b.pageCount = std::max(1, (lines + b.linesPerPage - 1) / b.linesPerPage);
        m_count += b.pageCount;
    }
}

const GridPages::Band &GridPages::bandOf(int page) const
{
    // A page past the last band falls to the last band.
    for (const Band &b : m_bands)
        if (page < b.firstPage + b.pageCount)
            return b;
    return m_bands.last();
}

void GridPages::paint(QPainter &p, int page) const
{
    const Band &band = bandOf(page);
    const QFont cells = bodyFont(m_cellPoints);
    const auto drawCell = [&](const QRectF &r, const QString &text, Qt::Alignment align, bool wrap) {
        p.drawRect(r);
        p.drawText(r.adjusted(m_padding, 0, -m_padding, 0),
                   int(align | Qt::AlignVCenter | (wrap ? Qt::TextWordWrap : Qt::TextSingleLine)), text);
    };
    // Takes positions within the band, not snapshot column indexes, and spans from position first
    // to last.
    const auto cellRect = [&band](int first, int last, double top, double height) {
        return QRectF(band.left.at(first), top, band.left.at(last) + band.width.at(last) - band.left.at(first), height);
    };

    p.setFont(titleFont());
    p.drawText(QRectF(0, 0, m_pageWidth, m_titleHeight), Qt::AlignCenter, m_title);
    p.setFont(bodyFont(kBodyPoints));
    double top = m_titleHeight + m_lineHeight; // the two empty lines of the page header
    for (const QString &line : m_condition.split(QLatin1Char('\n'))) {
        p.drawText(QRectF(0, top, m_pageWidth, m_lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        top += m_lineHeight;
    }
    // The footer line, then one empty line, at the foot of the page.
    p.drawText(QRectF(0, m_pageHeight - 2 * m_lineHeight, m_pageWidth, m_lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
               m_footerLine);
    p.setFont(cells);
    for (const TitleCell &t : band.titles.cells) {
        double y = top, h = 0;
        // A title cell's top is the sum of the levels above its row, its height the sum of the
        // levels it spans.
        for (int r = 0; r < t.row; ++r)
            y += band.levelHeight.at(r);
        for (int r = t.row; r < t.row + t.rowSpan; ++r)
            h += band.levelHeight.at(r);
        drawCell(cellRect(t.firstColumn, t.lastColumn, y, h), t.text, Qt::AlignHCenter, true);
    }
    top += band.titleHeight;

    const int rows = m_rows->rowCount();
    const int first = (page - band.firstPage) * band.linesPerPage;
    const int last = std::min(first + band.linesPerPage, rows + m_rows->footerRowCount());
    for (int line = first; line < last; ++line) {
        for (int i = 0; i < band.columns.size(); ++i) {
            const int c = band.columns.at(i);
            const QString text = line < rows ? m_rows->text(line, c) : m_rows->footerText(line - rows, c);
            // Body cells stay on one line, aligned as the column is on screen.
            drawCell(cellRect(i, i, top, m_rowHeight), text, m_rows->columns().at(c).column.alignment, false);
        }
        top += m_rowHeight;
    }
}

PrintEnd PrintPages(const GridPages &pages, QPrinter *printer, int first, int last, BackgroundJob &job,
                    QString *fileFailure)
{
    const QString target = printer->outputFileName();
    // A printer with no output file prints directly.
    if (target.isEmpty())
        return printOnto(pages, printer, first, last, job);
    PartialFile partial(target);
    PrintEnd end = PrintEnd::Failed;
    if (partial.create()) {
        // Pages go to the partial file, and the printer's output name is put back afterwards
        // whatever the outcome; a cancel leaves the target as it was.
        printer->setOutputFileName(partial.path());
        end = printOnto(pages, printer, first, last, job);
        printer->setOutputFileName(target);
        if (end == PrintEnd::Failed)
            partial.writeFailed();
        // The PDF printer tells of no write that failed: a file cut short
        // lacks the line a PDF ends with.
        else if (end == PrintEnd::Printed && !partial.replaceTarget("%%EOF\n"))
            end = PrintEnd::Failed;
    }
    // A failed create() ends here too, with end still Failed, and reports the partial file's
    // failure text.
    if (end == PrintEnd::Failed && fileFailure)
        *fileFailure = partial.failure();
    return end;
}

void PrintQueryList(const QString &sql, const QVariantList &args, const GridFilter &filter, const QString &condition,
                    const QString &info)
{
    // The row filter stays empty when the filter has no condition.
    services::QueryListSource rows{sql, args, {}};
    if (!filter.isEmpty()) {
        // Captures a copy of the filter and tests each row by field name in the query's record,
        // not by grid column; a field the record lacks gives a null value, which no condition
        // accepts.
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

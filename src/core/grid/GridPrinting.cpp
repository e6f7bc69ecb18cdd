#include "core/grid/GridPrinting.h"

#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/printing/PrintRoutines.h"
#include "core/settings/PublicData.h"
#include "core/controls/WindowFit.h"
#include "core/grid/DataGrid.h"
#include "core/grid/TitleLayout.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>

namespace dc {

namespace {

// Lengths on paper are worked out in points and scaled to the printer.
constexpr double kScreenDpi = 96.0;
constexpr int kBodyPoints = 9;
constexpr int kTitlePoints = 14;

struct PageGeometry {
    QRectF page;              // the printable area, in device pixels
    QList<int> shown;         // grid columns printed
    QList<double> left;       // left edge of each printed column
    QList<double> width;
    double lineHeight = 0;
};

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

void GridPrintJob::render(QPrinter *printer) const
{
    QPainter p(printer);
    QFont body(kPrintFontFamily, kBodyPoints);
    QFont titleFont(kPrintFontFamily, kTitlePoints, QFont::Bold);
    p.setFont(body);

    PageGeometry g;
    g.page = QRectF(QPointF(0, 0), printer->pageLayout().paintRectPixels(printer->resolution()).size());
    g.lineHeight = p.fontMetrics().height() * 1.5;
    QStringList captions;
    double total = 0;
    for (int c = 0; c < m_grid.columnCount(); ++c) {
        if (!m_grid.columns().at(c).visible)
            continue;
        g.shown << c;
        captions << m_grid.columns().at(c).title;
        g.width << m_grid.columns().at(c).width * printer->resolution() / kScreenDpi;
        total += g.width.last();
    }
    const double scale = total > g.page.width() ? g.page.width() / total : 1.0;
    double x = 0;
    for (double &w : g.width) {
        w *= scale;
        g.left << x;
        x += w;
    }
    const TitleLayout titles = TitleLayout::build(captions);

    const auto cellRect = [&g](int first, int last, double top, double height) {
        return QRectF(g.left.at(first), top, g.left.at(last) + g.width.at(last) - g.left.at(first), height);
    };
    const auto drawCell = [&p](const QRectF &r, const QString &text, Qt::Alignment align) {
        p.drawRect(r);
        p.drawText(r.adjusted(3, 0, -3, 0), int(align | Qt::AlignVCenter | Qt::TextSingleLine), text);
    };
    const auto drawPageFrame = [&]() -> double {
        p.setFont(titleFont);
        const double titleHeight = p.fontMetrics().height() * 1.4;
        p.drawText(QRectF(0, 0, g.page.width(), titleHeight), Qt::AlignCenter, m_title);
        p.setFont(body);
        double top = titleHeight + g.lineHeight;   // the two empty lines of the page header
        for (const QString &line : m_condition.split(QLatin1Char('\n'))) {
            p.drawText(QRectF(0, top, g.page.width(), g.lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
            top += g.lineHeight;
        }
        // The footer line, then one empty line, at the foot of the page.
        p.drawText(QRectF(0, g.page.height() - 2 * g.lineHeight, g.page.width(), g.lineHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, m_footerLine);
        for (const TitleCell &t : titles.cells)
            drawCell(cellRect(t.firstColumn, t.lastColumn, top + t.row * g.lineHeight, t.rowSpan * g.lineHeight), t.text,
                     Qt::AlignHCenter);
        return top + titles.levelCount * g.lineHeight;
    };

    const double bottom = g.page.height() - 2 * g.lineHeight;
    double top = drawPageFrame();
    const auto nextLine = [&] {
        if (top + g.lineHeight > bottom) {
            printer->newPage();
            top = drawPageFrame();
        }
    };
    for (int r = 0; r < m_grid.rowCount(); ++r) {
        nextLine();
        for (int i = 0; i < g.shown.size(); ++i) {
            const int c = g.shown.at(i);
            drawCell(cellRect(i, i, top, g.lineHeight), m_grid.text(r, c), m_grid.columns().at(c).alignment);
        }
        top += g.lineHeight;
    }
    for (int f = 0; f < m_grid.footerRowCount(); ++f) {
        nextLine();
        for (int i = 0; i < g.shown.size(); ++i) {
            const int c = g.shown.at(i);
            drawCell(cellRect(i, i, top, g.lineHeight), m_grid.footerText(f, c), m_grid.columns().at(c).alignment);
        }
        top += g.lineHeight;
    }
}

void PrintGrid(DataGrid *grid, const QString &title, const QString &condition)
{
    if (StaffPrintReport == 0) {
        ShowMsg(QStringLiteral("您没有打印报表的权限。"), 1);
        return;
    }
    grid->loadAllRows();
    const GridPrintJob job(*grid, title, condition, PrintFooterLine(ServerClockNow(), CurrentStaffName));
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, grid->window());
    preview.setWindowTitle(title);
    MaximizeForm(&preview); // its whole tool bar shows
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&job](QPrinter *target) { job.render(target); });
    preview.exec();
}

} // namespace dc

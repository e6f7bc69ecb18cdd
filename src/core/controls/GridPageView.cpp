/*
 * Shows a printout's pages stacked one under the other in a scroll area, where the scroll values
 * are pixel offsets over a column of pages, each pitch() tall. paintEvent only paints pages
 * already in the m_drawn cache and queues the others in m_waiting. A zero-interval single-shot
 * timer then renders one waiting page per event-loop turn through drawn(), caches it with its size
 * in kB as cost, and repaints just that page's rectangle. Changing the pages, the zoom or the fit
 * clears the cache, recomputes the scroll ranges and cache size, then scrolls back to the page
 * that was current.
 */
#include "core/controls/GridPageView.h"

#include "core/grid/GridPrinting.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace dc {

namespace {

constexpr int kGap = 12;                  // around and between the pages, in pixels
// In kB, like the cache costs: 65536 kB, that is 64 MB.
constexpr int kKeptKb = 64 * 1024;        // the drawn pages kept, at least
constexpr int kLeastKeptPages = 3;        // and at least this many pages, at any zoom
constexpr double kLeastZoom = 0.1;
constexpr double kMostZoom = 4.0;

} // namespace

GridPageView::GridPageView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_drawn(kKeptKb)
{
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    m_drawTimer.setSingleShot(true);
    // Interval 0 fires once pending events are handled, so scrolling and painting stay responsive
    // between page renders.
    m_drawTimer.setInterval(0);
    connect(&m_drawTimer, &QTimer::timeout, this, &GridPageView::drawNextWaiting);
}

void GridPageView::setPages(std::shared_ptr<const GridPages> pages)
{
    // Taken before the pages change so the view can return to it; std::min clamps it when the new
    // layout has fewer pages, and with no pages the -1 is raised to 0 by showPage.
    const int page = currentPage();
    m_pages = std::move(pages);
    m_drawn.clear();
    m_waiting.clear();
    applyFit();
    updateScrollBars();
    showPage(std::min(page, pageCount() - 1));
    viewport()->update();
}

int GridPageView::pageCount() const
{
    return m_pages ? m_pages->count() : 0;
}

QSizeF GridPageView::pageSize() const
{
    if (!m_pages)
        return {};
    // Paper units are printer dots; e.g. 8400 dots wide at 1200 dpi on a 96 dpi screen at zoom 1
    // gives 8400 * 96 / 1200 = 672 px.
    return m_pages->paper().size() * (m_zoom * logicalDpiX() / m_pages->resolution());
}

double GridPageView::pitch() const
{
    return pageSize().height() + kGap;
}

QRectF GridPageView::pageRect(int page) const
{
    const QSizeF size = pageSize();
    // Centred when the page is narrower than the viewport, else pinned at kGap and shifted by the
    // horizontal scroll; rounding puts cached images on whole pixels.
    const double x = std::max(double(kGap), (viewport()->width() - size.width()) / 2) - horizontalScrollBar()->value();
    const double y = kGap + page * pitch() - verticalScrollBar()->value();
    return QRectF(QPointF(std::round(x), std::round(y)), size);
}

int GridPageView::currentPage() const
{
    if (pageCount() == 0)
        return 0;
    // The last pages may never reach the top: at the end, the last is the current one.
    const QScrollBar *bar = verticalScrollBar();
    // The maximum() > 0 test matters: when everything fits, value 0 equals maximum 0 and would
    // wrongly report the last page.
    if (bar->maximum() > 0 && bar->value() >= bar->maximum())
        return pageCount() - 1;
    // Rounds to the nearest page top: with pitch 1000, value 1450 gives page 1 and 1500 gives page
    // 2.
    return std::clamp(int(std::round(bar->value() / pitch())), 0, pageCount() - 1);
}

void GridPageView::showPage(int page)
{
    // This places the page's top kGap below the viewport's top; the scroll bar clamps values past
    // its maximum.
    verticalScrollBar()->setValue(int(std::round(std::max(0, page) * pitch())));
    noteCurrentPage();
}

void GridPageView::setZoom(double zoom)
{
    // An explicit zoom drops the fit mode, so a later resize keeps this zoom.
    m_fit = Fit::None;
    const int page = currentPage();
    m_zoom = std::clamp(zoom, kLeastZoom, kMostZoom);
    m_drawn.clear();
    updateScrollBars();
    showPage(page);
    viewport()->update();
}

void GridPageView::fitWidth()
{
    m_fit = Fit::Width;
    const int page = currentPage();
    applyFit();
    updateScrollBars();
    showPage(page);
    viewport()->update();
}

void GridPageView::fitPage()
{
    m_fit = Fit::Page;
    const int page = currentPage();
    applyFit();
    updateScrollBars();
    showPage(page);
    viewport()->update();
}

void GridPageView::applyFit()
{
    if (!m_pages || m_fit == Fit::None)
        return;
    const QSizeF paper = m_pages->paper().size() * (double(logicalDpiX()) / m_pages->resolution());
    // E.g. a 700 px viewport and a 672 px paper give (700 - 24) / 672, about 1.006.
    double zoom = (viewport()->width() - 2.0 * kGap) / paper.width();
    if (m_fit == Fit::Page)
        zoom = std::min(zoom, (viewport()->height() - 2.0 * kGap) / paper.height());
    zoom = std::clamp(zoom, kLeastZoom, kMostZoom);
    // The cache is cleared only on a real change, so a resize that keeps the fitted zoom keeps its
    // drawn pages.
    if (zoom != m_zoom) {
        m_zoom = zoom;
        m_drawn.clear();
    }
}

void GridPageView::updateScrollBars()
{
    const QSizeF size = pageSize();
    const double height = kGap + pageCount() * pitch();
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(height)) - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(1, int(pitch() / 20)));
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(size.width())) + 2 * kGap - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(std::max(1, int(size.width() / 20)));
    // Room for a few pages however large they are drawn.
    const double dpr = devicePixelRatioF();
    // RGB32 takes 4 bytes a pixel: 672 x 950 at ratio 1 is about 2494 kB, so three pages stay
    // under the 64 MB floor; at zoom 4 one page is about 39900 kB and the limit rises to about
    // 119700 kB.
    const int pageKb = int(size.width() * size.height() * dpr * dpr * 4 / 1024);
    m_drawn.setMaxCost(std::max(kKeptKb, kLeastKeptPages * pageKb));
}

void GridPageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The page is taken before the refit changes the pitch, so the same page stays in view.
    const int page = currentPage();
    applyFit();
    updateScrollBars();
    showPage(page);
}

void GridPageView::scrollContentsBy(int, int)
{
    // dx and dy are ignored: pageRect reads the scroll values, so the whole viewport is repainted.
    viewport()->update();
    noteCurrentPage();
}

void GridPageView::noteCurrentPage()
{
    const int page = currentPage();
    if (page == m_current)
        return;
    m_current = page;
    Q_EMIT currentPageChanged(page);
}

bool GridPageView::isDrawn(int page) const
{
    return m_drawn.contains(page);
}

void GridPageView::paintEvent(QPaintEvent *)
{
    if (pageCount() == 0)
        return;
    QPainter p(viewport());
    const double top = verticalScrollBar()->value();
    // Only pages overlapping the visible band are considered; int() truncates down for
    // non-negative values.
    const int first = std::max(0, int((top - kGap) / pitch()));
    const int last = std::min(pageCount() - 1, int((top + viewport()->height()) / pitch()));
    // Rebuilt on each paint, so pages scrolled out of view are dropped from the queue before they
    // are rendered.
    m_waiting.clear();
    for (int page = first; page <= last; ++page) {
        const QRectF rect = pageRect(page);
        if (const QImage *image = m_drawn.object(page)) {
            p.drawImage(rect.topLeft(), *image);
            continue;
        }
        // Blank until it is drawn, a moment later.
        p.fillRect(rect, Qt::white);
        m_waiting << page;
    }
    if (!m_waiting.isEmpty())
        m_drawTimer.start();
}

void GridPageView::drawNextWaiting()
{
    if (m_waiting.isEmpty())
        return;
    // Pages are rendered top first; the contains check skips a page already cached by an earlier
    // turn.
    const int page = m_waiting.takeFirst();
    if (!m_drawn.contains(page)) {
        auto *image = new QImage(drawn(page));
        // The cache owns the image and may evict the least recently used pages to stay within its
        // cost limit.
        m_drawn.insert(page, image, int(image->sizeInBytes() / 1024));
        Q_EMIT pageDrawn(page);
    }
    // Only this page's area is repainted; that paint queues the remaining undrawn pages again.
    viewport()->update(pageRect(page).toAlignedRect());
    if (!m_waiting.isEmpty())
        m_drawTimer.start();
}

QImage GridPageView::drawn(int page) const
{
    const double dpr = devicePixelRatioF();
    const QSize size = (pageSize() * dpr).toSize();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The fonts take the printer's sizes: the page is drawn as printed, then scaled down.
    const int dotsPerMeter = qRound(m_pages->resolution() / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Maps paper units onto image pixels; the translate moves the paper's top-left corner to
        // the image origin.
        const double scale = size.width() / m_pages->paper().width();
        p.scale(scale, scale);
        p.translate(-m_pages->paper().topLeft());
        m_pages->paint(p, page);
    }
    // With the ratio set, drawImage paints it at logical size, sharp on high-density screens.
    image.setDevicePixelRatio(dpr);
    return image;
}

} // namespace dc

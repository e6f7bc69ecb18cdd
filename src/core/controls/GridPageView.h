#pragma once

#include <QAbstractScrollArea>
#include <QCache>
#include <QImage>
#include <QList>
#include <QTimer>

#include <memory>

namespace dc {

class GridPages;

// The pages of a printout one under the other, as on paper. A page is drawn
// only when it comes into view, one page at a time between the GUI thread's
// other work, and only the pages last seen are kept, so a list of any
// length shows its pages as fast as a short one, in the same memory.
class GridPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit GridPageView(QWidget *parent = nullptr);

    void setPages(std::shared_ptr<const GridPages> pages);
    int pageCount() const;
    // The page at the top of the view (from 0); the last one once the
    // view is scrolled to its end.
    int currentPage() const;
    void showPage(int page);

    // 1: the paper's own size on the screen.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    void fitWidth();
    void fitPage();
    // Whether the page is drawn and kept (what is in view is, once the GUI thread had a moment).
    bool isDrawn(int page) const;

Q_SIGNALS:
    void currentPageChanged(int page);
    // A page was drawn into the view for the first time at this zoom.
    void pageDrawn(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Fit { None, Width, Page };

    QSizeF pageSize() const;           // on the screen, in pixels
    double pitch() const;              // a page and the gap under it
    QRectF pageRect(int page) const;   // in the viewport
    void updateScrollBars();
    void applyFit();
    void drawNextWaiting();
    QImage drawn(int page) const;
    void noteCurrentPage();

    std::shared_ptr<const GridPages> m_pages;
    double m_zoom = 1.0;
    Fit m_fit = Fit::Width;
    QCache<int, QImage> m_drawn;       // by page; cost in kB
    QList<int> m_waiting;              // pages in view not drawn yet
    QTimer m_drawTimer;
    int m_current = -1;
};

} // namespace dc

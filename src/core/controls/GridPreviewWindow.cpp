/*
 * Wraps a GridPageView in a dialog with a tool bar for printing, page setup, orientation, zoom and
 * moving between pages. relayOut() builds a new GridPages from the snapshot and the printer's
 * current settings and hands it to the view, the page spin box and the count label; every printer
 * change ends in it. The spin box and the view keep each other in step through currentPageChanged
 * to pageShown, with signals blocked, and valueChanged to showPage. Printing gives a background
 * job its own shared copies of the printer and the pages.
 */
#include "core/controls/GridPreviewWindow.h"

#include "core/MessageBox.h"
#include "core/controls/GridPageView.h"
#include "core/grid/BackgroundWork.h"
#include "core/grid/GridPrinting.h"
#include "core/grid/LongRead.h"

#include <QEvent>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace dc {

namespace {

// Each zoom step multiplies or divides by 1.25: two steps in from 1 give 1.5625, and setZoom
// clamps the result.
constexpr double kZoomStep = 1.25;

} // namespace

GridPreviewWindow::GridPreviewWindow(std::shared_ptr<const GridSnapshot> rows, std::shared_ptr<QPrinter> printer,
                                     QString title, QString condition, QString footerLine, QWidget *parent)
    : QDialog(parent)
    , m_rows(std::move(rows))
    , m_printer(std::move(printer))
    , m_title(std::move(title))
    , m_condition(std::move(condition))
    , m_footerLine(std::move(footerLine))
    , m_view(new GridPageView(this))
    , m_page(new QSpinBox(this))
    , m_pageCount(new QLabel(this))
{
    setWindowTitle(m_title);
    auto *tools = new QToolBar(this);
    tools->addAction(QStringLiteral("打印"), this, &GridPreviewWindow::print)->setObjectName(QStringLiteral("print"));
    tools->addAction(QStringLiteral("页面设置"), this, &GridPreviewWindow::setUpPage);
    tools->addAction(QStringLiteral("纵向"), this, [this] { turnPaper(false); });
    tools->addAction(QStringLiteral("横向"), this, [this] { turnPaper(true); });
    tools->addSeparator();
    tools->addAction(QStringLiteral("适合宽度"), m_view, &GridPageView::fitWidth);
    tools->addAction(QStringLiteral("整页"), m_view, &GridPageView::fitPage);
    tools->addAction(QStringLiteral("放大"), this, [this] { m_view->setZoom(m_view->zoom() * kZoomStep); });
    tools->addAction(QStringLiteral("缩小"), this, [this] { m_view->setZoom(m_view->zoom() / kZoomStep); });
    tools->addSeparator();
    tools->addAction(QStringLiteral("首页"), this, [this] { m_view->showPage(0); });
    // On the first page this asks for page -1, which showPage raises to 0; past the last page the
    // scroll bar clamps instead.
    tools->addAction(QStringLiteral("上一页"), this, [this] { m_view->showPage(m_view->currentPage() - 1); });
    m_page->setObjectName(QStringLiteral("page"));
    // valueChanged fires only on Enter or focus loss, so typing 12 does not first jump to page 1.
    m_page->setKeyboardTracking(false);
    tools->addWidget(m_page);
    tools->addWidget(m_pageCount);
    tools->addAction(QStringLiteral("下一页"), this, [this] { m_view->showPage(m_view->currentPage() + 1); });
    tools->addAction(QStringLiteral("末页"), this, [this] { m_view->showPage(m_view->pageCount() - 1); });
    tools->addSeparator();
    tools->addAction(QStringLiteral("关闭"), this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(m_view, 1);

    connect(m_page, &QSpinBox::valueChanged, this, [this](int page) {
        // The spin box counts from 1 and the view from 0; the check avoids scrolling when that
        // page is already current.
        if (page - 1 != m_view->currentPage())
            m_view->showPage(page - 1);
    });
    connect(m_view, &GridPageView::currentPageChanged, this, &GridPreviewWindow::pageShown);
    relayOut();
    m_view->setFocus();
    // Watching the parent's top-level window lets eventFilter see it being hidden.
    if (parent)
        parent->window()->installEventFilter(this);
}

bool GridPreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Its list is the window's: once the window is closed, so is the preview
    // (not when the window manager merely takes it off the screen).
    if (parentWidget() && watched == parentWidget()->window() && event->type() == QEvent::Hide
        && !event->spontaneous() && isVisible())
        reject();
    return QDialog::eventFilter(watched, event);
}

GridPreviewWindow::~GridPreviewWindow() = default;

int GridPreviewWindow::pageCount() const
{
    return m_view->pageCount();
}

void GridPreviewWindow::relayOut()
{
    // Each call lays out afresh; the view's old layout is released once nothing else, such as a
    // print job, still holds it.
    m_pages = std::make_shared<const GridPages>(m_rows, *m_printer, m_title, m_condition, m_footerLine);
    m_view->setPages(m_pages);
    m_page->setRange(1, m_pages->count());
    // Room for the last page's number beside the arrows, in the skin's padding too.
    m_page->setMinimumWidth(m_page->fontMetrics().horizontalAdvance(QString::number(m_pages->count()) + QLatin1Char('0'))
                            + 40);
    m_pageCount->setText(QStringLiteral(" / 共 %1 页 ").arg(m_pages->count()));
    pageShown(m_view->currentPage());
}

void GridPreviewWindow::pageShown(int page)
{
    // Without the blocker, setting the value would emit valueChanged and call showPage back from
    // the view's own signal.
    const QSignalBlocker quiet(m_page);
    m_page->setValue(page + 1);
}

void GridPreviewWindow::turnPaper(bool landscape)
{
    m_printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    relayOut();
}

// The printer and page dialogs have no parent and hold the printer
// themselves: this window may go while they are open (its owner closed).
void GridPreviewWindow::setUpPage()
{
    // self turns null if this window is deleted while the nested exec loop runs, and the local
    // copy keeps the QPrinter alive for the dialog meanwhile.
    const QPointer<GridPreviewWindow> self = this;
    const std::shared_ptr<QPrinter> printer = m_printer;
    QPageSetupDialog dialog(printer.get());
    if (dialog.exec() == QDialog::Accepted && self)
        relayOut();
}

void GridPreviewWindow::print()
{
    const QPointer<GridPreviewWindow> self = this;
    const std::shared_ptr<QPrinter> printer = m_printer;
    QPrintDialog dialog(printer.get());
    // Offers the current page as a choice and bounds the page range to 1 through the page count.
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted || !self)
        return;
    if (printPages())
        accept();
}

bool GridPreviewWindow::printPages()
{
    relayOut(); // the print dialog may have changed the printer or its paper
    int first = 0;
    int last = m_pages->count() - 1;
    // fromPage 0 means no range was entered; from 3 to 99 over 10 pages prints indices 2 to 9, and
    // from 12 gives first 11 above last 9, so nothing prints.
    if (m_printer->printRange() == QPrinter::PageRange && m_printer->fromPage() > 0) {
        first = m_printer->fromPage() - 1;
        last = std::min(last, m_printer->toPage() - 1);
    } else if (m_printer->printRange() == QPrinter::CurrentPage) {
        first = last = m_view->currentPage();
    }
    if (first > last)
        return false;
    // The thread prints with what it holds itself: this window may go meanwhile.
    const std::shared_ptr<QPrinter> printer = m_printer;
    const std::shared_ptr<const GridPages> pages = m_pages;
    // Stays Cancelled unless the job assigns a result, so a job that never ran counts as
    // cancelled.
    PrintEnd end = PrintEnd::Cancelled;
    QString fileFailure;
    const WorkEnd work = RunBackgroundWork(this, QStringLiteral("正在打印，请稍候......"), kLongReadProgressAfterMs,
                                           [&](BackgroundJob &job) {
                                               end = PrintPages(*pages, printer.get(), first, last, job, &fileFailure);
                                           });
    // Either kind of cancel returns false without a message.
    if (work == WorkEnd::Cancelled || end == PrintEnd::Cancelled)
        return false;
    if (end == PrintEnd::Failed) {
        // A printout to a file failed on the file, which is the operator's to see to.
        ShowMsg(fileFailure.isEmpty() ? QStringLiteral("打印失败，请检查打印机是否可用。")
                                      : QStringLiteral("打印失败：") + fileFailure,
                1);
        return false;
    }
    // True lets print() accept and close the preview.
    return true;
}

} // namespace dc

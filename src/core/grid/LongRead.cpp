#include "core/grid/LongRead.h"

#include "core/grid/BackgroundWork.h"
#include "core/grid/ExportProgress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace dc {

namespace {

// How often the waiting GUI thread looks at the read: the progress shown,
// and a cancel asked again while the read still runs.
constexpr int kLookEveryMs = 50;

int asBarValue(qint64 n)
{
    return int(std::min<qint64>(n, std::numeric_limits<int>::max()));
}

class WaitingRead;
// The reads the GUI thread waits for, the innermost last.
std::vector<WaitingRead *> g_waiting;

// One read the GUI thread waits for, while it waits: its event loop, its
// progress window, and what cancels it.
class WaitingRead : public QObject {
public:
    WaitingRead(QWidget *owner, db::ReaderThread &reader, const QString &text, db::ReaderThread::Work work);
    ~WaitingRead() override;
    WaitingRead(const WaitingRead &) = delete;
    WaitingRead &operator=(const WaitingRead &) = delete;

    // Waits for the read; true when it came to its end and no cancel was
    // asked. Throws the read's db::SqlFailure.
    bool run();
    void cancel();
    const QWidget *owner() const { return m_owner; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The job is over. The reader quits the loop just before its job reads
    // finished: this waits out that instant.
    bool over() const;
    void quit();
    // Runs the loop until this wait quits it; false when something else
    // stopped it: the program ends, and no event loop runs any more.
    bool waitInLoop(QEventLoop::ProcessEventsFlags flags);
    void look();
    void showProgress();
    void dropProgress();
    // The program ends: every waiting read is cancelled, and this one waits
    // for its statement to stop without an event loop (the work holds the
    // caller's variables until then).
    void waitOutTheEnd();

    QWidget *m_owner;
    QPointer<QWidget> m_window;
    db::ReaderThread &m_reader;
    QString m_text;
    bool m_quitByWait = false;
    QEventLoop m_loop;
    std::atomic<bool> m_ending{false};
    std::shared_ptr<db::ReadJob> m_job;
    QElapsedTimer m_waited;
    QTimer m_look;
    bool m_cancelAsked = false;
    std::unique_ptr<ExportProgress> m_progress;
    // Who had the keys before the progress window took them.
    QPointer<QWidget> m_wasActive;
    QPointer<QWidget> m_hadFocus;
};

WaitingRead::WaitingRead(QWidget *owner, db::ReaderThread &reader, const QString &text, db::ReaderThread::Work work)
    : m_owner(owner)
    , m_window(owner ? owner->window() : nullptr)
    , m_reader(reader)
    , m_text(text)
{
    g_waiting.push_back(this);
    if (m_window)
        m_window->installEventFilter(this);
    m_job = reader.start(std::move(work), [this] {
        // On the reader's thread (or this one, for a job cancelled before
        // it ran): the loop lives until the job reads finished.
        m_ending.store(true, std::memory_order_release);
        QMetaObject::invokeMethod(&m_loop, [this] { quit(); }, Qt::QueuedConnection);
    });
    m_look.setInterval(kLookEveryMs);
    connect(&m_look, &QTimer::timeout, this, &WaitingRead::look);
}

WaitingRead::~WaitingRead()
{
    dropProgress();
    if (m_window)
        m_window->removeEventFilter(this);
    g_waiting.erase(std::find(g_waiting.begin(), g_waiting.end(), this));
}

bool WaitingRead::over() const
{
    while (m_ending.load(std::memory_order_acquire) && !m_job->finished())
        std::this_thread::yield();
    return m_job->finished();
}

void WaitingRead::quit()
{
    m_quitByWait = true;
    m_loop.quit();
}

bool WaitingRead::waitInLoop(QEventLoop::ProcessEventsFlags flags)
{
    m_quitByWait = false;
    m_loop.exec(flags);
    return m_quitByWait;
}

void WaitingRead::look()
{
    if (m_job->finished() || (!m_progress && !m_cancelAsked && m_waited.elapsed() >= kLongReadProgressAfterMs)) {
        quit();
        return;
    }
    if (m_cancelAsked)
        m_reader.cancel(m_job);
    if (m_progress) {
        m_progress->setRowCount(asBarValue(std::max<qint64>(m_job->total(), 0)));
        m_progress->setPosition(asBarValue(m_job->done()));
    }
}

bool WaitingRead::run()
{
    m_waited.start();
    m_look.start();
    while (!over()) {
        if (!m_progress && !m_cancelAsked && m_waited.elapsed() >= kLongReadProgressAfterMs)
            showProgress();
        // Until the progress window is up the operator's input waits; then
        // the progress window holds it.
        const bool offered = m_progress && m_progress->isVisible();
        if (!waitInLoop(offered ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents)) {
            waitOutTheEnd();
            break;
        }
    }
    m_look.stop();
    dropProgress();
    if (m_cancelAsked || m_job->cancelled())
        return false;
    if (m_job->failure())
        throw *m_job->failure();
    return true;
}

void WaitingRead::cancel()
{
    m_cancelAsked = true;
    m_reader.cancel(m_job);
    // Nothing to press any more: the read stops in a moment, the
    // operator's input waiting meanwhile. (Its "取消" may be what calls
    // this: the window goes once the wait is over.)
    if (m_progress)
        m_progress->hide();
}

void WaitingRead::waitOutTheEnd()
{
    CancelLongReads();
    QElapsedTimer asked;
    asked.start();
    while (!m_job->finished()) {
        if (asked.elapsed() >= kLookEveryMs) {
            m_reader.cancel(m_job);
            asked.restart();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void WaitingRead::showProgress()
{
    // A read waiting around this one shows no progress meanwhile: its
    // "取消" could not be pressed under this one's.
    for (WaitingRead *outer : g_waiting)
        if (outer != this && outer->m_progress)
            outer->m_progress->hide();
    m_wasActive = QApplication::activeWindow();
    m_hadFocus = QApplication::focusWidget();
    m_progress = std::make_unique<ExportProgress>(0, m_text, ExportProgress::Cancel::Offered);
    m_progress->installEventFilter(this);
    connect(m_progress.get(), &ExportProgress::cancelRequested, this, &WaitingRead::cancel);
    m_progress->setWindowModality(Qt::ApplicationModal);
    // The caller's wait cursor would hide that "取消" can be pressed.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    m_progress->show();
    m_progress->activateWindow();
    m_progress->setFocus();
}

void WaitingRead::dropProgress()
{
    if (!m_progress)
        return;
    QApplication::restoreOverrideCursor();
    m_progress.reset();
    // The read waiting around this one shows its progress again.
    const auto outer = std::find_if(g_waiting.rbegin(), g_waiting.rend(), [this](const WaitingRead *w) {
        return w != this && w->m_progress && !w->m_cancelAsked;
    });
    if (outer != g_waiting.rend()) {
        (*outer)->m_progress->show();
        return;
    }
    // The operator's window gets the keys back, with its field.
    if (m_wasActive) {
        m_wasActive->activateWindow();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (m_hadFocus)
        m_hadFocus->setFocus(Qt::OtherFocusReason);
}

bool WaitingRead::eventFilter(QObject *watched, QEvent *event)
{
    if (m_progress && watched == m_progress.get() && event->type() == QEvent::Close) {
        // Closing the progress window is its "取消"; it goes once the read stopped.
        event->ignore();
        cancel();
        return true;
    }
    if (watched == m_window && event->type() == QEvent::Hide && !event->spontaneous() && !m_cancelAsked)
        cancel();
    return false;
}

} // namespace

bool RunLongRead(QWidget *owner, db::ReaderThread &reader, const QString &text, db::ReaderThread::Work work)
{
    WaitingRead waiting(owner, reader, text, std::move(work));
    return waiting.run();
}

bool CancelLongReadsOf(const QWidget *owner)
{
    bool any = false;
    // A copy: a cancel may show another read's progress window again.
    const std::vector<WaitingRead *> waiting = g_waiting;
    for (WaitingRead *w : waiting) {
        if (w->owner() == owner) {
            w->cancel();
            any = true;
        }
    }
    return any;
}

bool CancelLongReads()
{
    const std::vector<WaitingRead *> waiting = g_waiting;
    for (WaitingRead *w : waiting)
        w->cancel();
    const bool workWaiting = CancelBackgroundWork();
    return !waiting.empty() || workWaiting;
}

bool LongReadWaiting()
{
    return !g_waiting.empty() || BackgroundWorkWaiting();
}

} // namespace dc

#include "core/grid/BackgroundWork.h"

#include "core/grid/ExportProgress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace dc {

namespace {

// How often the waiting GUI thread looks at the work and its window.
constexpr int kLookEveryMs = 50;

// The work the GUI thread waits for, the innermost last.
std::vector<BackgroundJob *> g_waitingWork;

int asBarValue(qint64 n)
{
    return int(std::min<qint64>(n, std::numeric_limits<int>::max()));
}

} // namespace

WorkEnd RunBackgroundWork(QWidget *owner, const QString &text, int progressAfterMs,
                          const std::function<void(BackgroundJob &)> &work)
{
    BackgroundJob job;
    g_waitingWork.push_back(&job);
    const auto unlist = qScopeGuard([&job] {
        g_waitingWork.erase(std::find(g_waitingWork.begin(), g_waitingWork.end(), &job));
    });
    const QPointer<QWidget> ownerAlive = owner;
    const QPointer<QWidget> window = owner ? owner->window() : nullptr;
    // A window not shown (a grid of a test) cannot be closed under the work.
    const bool watchWindow = window && window->isVisible();
    QEventLoop loop;
    // Whether this wait quit its loop: when it did not, the program ends
    // (every event loop stops) and the work is cancelled.
    bool quitHere = false;
    bool programEnds = false;
    const auto quitLoop = [&] {
        quitHere = true;
        loop.quit();
    };
    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    std::thread thread([&] {
        try {
            work(job);
        } catch (...) {
            failure = std::current_exception();
        }
        finished.store(true, std::memory_order_release);
        QMetaObject::invokeMethod(&loop, quitLoop, Qt::QueuedConnection);
    });

    QElapsedTimer waited;
    waited.start();
    std::unique_ptr<ExportProgress> progress;
    QTimer look;
    look.setInterval(kLookEveryMs);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        const bool windowGone = (owner && (!ownerAlive || !window)) || (watchWindow && !window->isVisible());
        if (windowGone || (progress && !progress->isVisible()))
            job.cancel();
        if (progress) {
            progress->setRowCount(asBarValue(job.total()));
            progress->setPosition(asBarValue(job.done()));
        } else if (progressAfterMs != kNoProgressWindow && waited.elapsed() >= progressAfterMs) {
            quitLoop(); // to show it, and take the operator's "取消"
        }
    });
    look.start();
    const auto waitWhile = [&](bool input) {
        while (!finished.load(std::memory_order_acquire)) {
            quitHere = false;
            loop.exec(input ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
            if (!quitHere) {
                programEnds = true;
                job.cancel();
                return;
            }
            if (!input && progressAfterMs != kNoProgressWindow && waited.elapsed() >= progressAfterMs)
                return;
        }
    };
    if (progressAfterMs != 0)
        waitWhile(false);
    if (!finished.load(std::memory_order_acquire) && !programEnds) {
        // The progress window takes the keys while it is up; the operator's
        // window gets them back, with its field, once it goes.
        const QPointer<QWidget> wasActive = QApplication::activeWindow();
        const QPointer<QWidget> hadFocus = QApplication::focusWidget();
        progress = std::make_unique<ExportProgress>(asBarValue(job.total()), text, ExportProgress::Cancel::Offered);
        QObject::connect(progress.get(), &ExportProgress::cancelRequested, &loop, [&job] { job.cancel(); });
        progress->setWindowModality(Qt::ApplicationModal);
        // A caller's wait cursor would hide that "取消" can be pressed.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        progress->show();
        progress->activateWindow();
        progress->setFocus();
        waitWhile(true);
        QApplication::restoreOverrideCursor();
        progress.reset();
        if (wasActive) {
            wasActive->activateWindow();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        if (hadFocus)
            hadFocus->setFocus(Qt::OtherFocusReason);
    }
    thread.join();
    if (failure)
        std::rethrow_exception(failure);
    return job.cancelled() ? WorkEnd::Cancelled : WorkEnd::Done;
}

bool CancelBackgroundWork()
{
    for (BackgroundJob *job : g_waitingWork)
        job->cancel();
    return !g_waitingWork.empty();
}

bool BackgroundWorkWaiting()
{
    return !g_waitingWork.empty();
}

} // namespace dc

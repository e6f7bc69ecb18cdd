#include "core/grid/LongRead.h"

#include "core/grid/ExportProgress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <limits>
#include <memory>
#include <thread>

namespace dc {

namespace {

// How often the waiting GUI thread looks at the read: the progress shown,
// and a cancel asked again while the read still runs.
constexpr int kLookEveryMs = 50;

int asBarValue(qint64 n)
{
    return int(std::min<qint64>(n, std::numeric_limits<int>::max()));
}

} // namespace

bool RunLongRead(db::ReaderThread &reader, const QString &text, db::ReaderThread::Work work)
{
    QEventLoop loop;
    std::atomic<bool> ending{false};
    const std::shared_ptr<db::ReadJob> job = reader.start(std::move(work), [&loop, &ending] {
        // On the reader's thread: the loop lives until the job reads finished.
        ending.store(true, std::memory_order_release);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QElapsedTimer waited;
    waited.start();
    std::unique_ptr<ExportProgress> progress;
    bool cancelAsked = false;
    QTimer look;
    look.setInterval(kLookEveryMs);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (job->finished() || (!progress && waited.elapsed() >= kLongReadProgressAfterMs)) {
            loop.quit();
            return;
        }
        if (cancelAsked)
            reader.cancel(job);
        if (progress) {
            progress->setRowCount(asBarValue(std::max<qint64>(job->total(), 0)));
            progress->setPosition(asBarValue(job->done()));
        }
    });
    look.start();
    if (!job->finished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The reader quits the loop just before its job reads finished: a read
    // that is over shows no progress window for that instant.
    while (ending.load(std::memory_order_acquire) && !job->finished())
        std::this_thread::yield();
    if (!job->finished()) {
        // The progress window takes the keys while it is up; the operator's
        // window gets them back, with its field, once it goes.
        const QPointer<QWidget> wasActive = QApplication::activeWindow();
        const QPointer<QWidget> hadFocus = QApplication::focusWidget();
        progress = std::make_unique<ExportProgress>(0, text, ExportProgress::Cancel::Offered);
        QObject::connect(progress.get(), &ExportProgress::cancelRequested, &loop, [&] {
            cancelAsked = true;
            reader.cancel(job);
        });
        progress->setWindowModality(Qt::ApplicationModal);
        // The caller's wait cursor would hide that "取消" can be pressed.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        progress->show();
        progress->activateWindow();
        progress->setFocus();
        while (!job->finished()) {
            if (ending.load(std::memory_order_acquire))
                std::this_thread::yield();
            else
                loop.exec();
        }
        QApplication::restoreOverrideCursor();
        progress.reset();
        if (wasActive) {
            wasActive->activateWindow();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        if (hadFocus)
            hadFocus->setFocus(Qt::OtherFocusReason);
    }
    if (job->cancelled())
        return false;
    if (job->failure())
        throw *job->failure();
    return true;
}

} // namespace dc

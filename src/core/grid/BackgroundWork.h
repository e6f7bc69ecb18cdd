#pragma once

#include <QString>

#include <atomic>
#include <functional>

class QWidget;

namespace dc {

// What work on a thread of its own tells the waiting GUI thread, and hears
// from it.
class BackgroundJob {
public:
    // From the work.
    void setTotal(qint64 total) { m_total.store(total, std::memory_order_relaxed); }
    void setDone(qint64 done) { m_done.store(done, std::memory_order_relaxed); }
    // The work stops soon once this says so, leaving nothing behind.
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

    // From any thread.
    qint64 total() const { return m_total.load(std::memory_order_relaxed); }   // 0: not known
    qint64 done() const { return m_done.load(std::memory_order_relaxed); }
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }

private:
    std::atomic<qint64> m_total{0};
    std::atomic<qint64> m_done{0};
    std::atomic<bool> m_cancelled{false};
};

enum class WorkEnd { Done, Cancelled };

// The progress window of background work never shows.
inline constexpr int kNoProgressWindow = -1;

// Runs `work` on a thread of its own (laying out or printing pages, writing
// a workbook) while the GUI thread waits for it in an event loop: the
// windows keep painting and the timers keep running; the operator's input
// waits until the work is over. After `progressAfterMs` (0: at once) the
// progress window shows `text`, how far the work came, and "取消"; it is
// modal, so the windows underneath stay as they are.
//
// The work is cancelled by "取消" (or Esc), by the progress window being
// closed, by `owner`'s window closing or going (what the work was for
// belongs to that window), by CancelBackgroundWork, and by the program's
// end (its event loops stopping). It then sees BackgroundJob::cancelled()
// and stops; this returns once it has, Cancelled. An exception the work
// throws is thrown again here, on the GUI thread.
WorkEnd RunBackgroundWork(QWidget *owner, const QString &text, int progressAfterMs,
                          const std::function<void(BackgroundJob &)> &work);

// Cancels every work the GUI thread waits for; true when there was one.
// Each wait comes back as soon as its work stopped.
bool CancelBackgroundWork();
// Whether the GUI thread waits for background work (runs inside its wait).
bool BackgroundWorkWaiting();

} // namespace dc

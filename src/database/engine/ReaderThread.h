#pragma once

#include "database/engine/Sql.h"

#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace dc::db {

// Thrown on a reader's thread, between two statements of a read, when the
// read was cancelled (ReadJob::checkCancelled).
struct ReadCancelled {};

// One read on a ReaderThread: how far it came, whether it was cancelled,
// how it ended. The read itself reports its progress and looks for a cancel
// between its statements; the waiting thread reads the rest.
class ReadJob {
public:
    // On the reader's thread, from the read.
    void setTotal(qint64 total) { m_total.store(total); }
    void setDone(qint64 done) { m_done.store(done); }
    void addDone(qint64 steps) { m_done.fetch_add(steps); }
    // Throws ReadCancelled once the read was cancelled.
    void checkCancelled() const;

    // On any thread.
    qint64 total() const { return m_total.load(); } // -1: not known
    qint64 done() const { return m_done.load(); }
    bool cancelRequested() const { return m_cancel.load(); }
    bool finished() const { return m_finished.load(std::memory_order_acquire); }

    // Once finished: whether the read was cancelled (it met the cancel and
    // stopped; a read that came to its end first is not cancelled), else the
    // failure it ended on, if any.
    bool cancelled() const { return m_cancelled; }
    const std::optional<SqlFailure> &failure() const { return m_failure; }

private:
    friend class ReaderThread;

    std::atomic<qint64> m_total{-1};
    std::atomic<qint64> m_done{0};
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_finished{false};
    std::atomic<quint64> m_serial{0}; // set when it starts to run
    bool m_cancelled = false;
    std::optional<SqlFailure> m_failure;
};

// Whether a transaction is open on the connection, as its driver's own
// handle tells (also one a statement's text began).
bool inTransaction(const QSqlDatabase &db);

// A thread of its own, with its own connection to the database of a named
// connection (one connection per thread), for reads that may take long: the
// thread that starts them stays free to paint and to take a cancel. The
// reads run one after the other in the order started, all on the same
// connection, so what one read leaves on it (a temporary table) the next
// ones find. The connection is opened at the first read and closed with the
// thread.
//
// A read runs as long as it needs: its connection sets no time limit on a
// statement, a cancel stops it. A cancelled read stops at once, also in the
// middle of a statement: the statement is cancelled on the server
// (PostgreSQL's cancel request, SQLite's interrupt).
class ReaderThread {
public:
    using Work = std::function<void(const QSqlDatabase &, ReadJob &)>;

    explicit ReaderThread(QString sourceConnection);
    // Cancels what still runs or waits (on the server too), then closes the
    // connection on its thread.
    ~ReaderThread();
    ReaderThread(const ReaderThread &) = delete;
    ReaderThread &operator=(const ReaderThread &) = delete;

    // Queues `work`. A SqlFailure out of it ends the job with that failure;
    // ReadCancelled, or any failure once it was cancelled, as cancelled.
    // `finished`, if given, is called as the job ends, before
    // ReadJob::finished() turns true: on the reader's thread, or on the
    // thread that cancels the job while it is still queued.
    std::shared_ptr<ReadJob> start(Work work, std::function<void()> finished = {});
    // Cancels `job`: one still queued ends at once, without running; while
    // it runs, the statement it runs now is cancelled on the server. Asking
    // again is harmless, and needed while the job still runs: a cancel that
    // reached the connection between two statements is lost there.
    void cancel(const std::shared_ptr<ReadJob> &job);

    // The read running on this thread was cancelled: its failure is no
    // failure of the database, and nothing reports it.
    static bool cancelledOnThisThread();

private:
    struct Interrupter;
    struct Queued {
        std::shared_ptr<ReadJob> job;
        Work work;
        std::function<void()> finished;
        StatementRecorder *recorder; // of the thread that started the job
    };

    void run();
    void runOne(const Queued &queued);
    // Ends the job: `cancelled` when it never ran because it was cancelled.
    static void finish(const Queued &queued, bool cancelled);
    bool openConnection(ReadJob &job);

    QString m_source;
    QString m_name;
    std::shared_ptr<Interrupter> m_interrupter;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Queued> m_queue;
    std::shared_ptr<ReadJob> m_running;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace dc::db

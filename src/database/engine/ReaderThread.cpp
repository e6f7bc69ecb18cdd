#include "database/engine/ReaderThread.h"

#include "database/engine/Connection.h"
#include "database/engine/PgClientLibrary.h"

#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>

namespace dc::db {

namespace {

std::atomic<quint64> g_readers{0};
std::atomic<quint64> g_jobs{0};
thread_local const ReadJob *t_job = nullptr;

// The driver's own handle of an open connection of the given kind: the
// pointer the driver hands out, whatever name its type was given there (Qt's
// PostgreSQL driver names a PGconn "pg_conn*", not "PGconn*").
void *driverHandle(const QSqlDatabase &db, QSqlDriver::DbmsType kind)
{
    const QSqlDriver *driver = db.driver();
    if (!driver || driver->dbmsType() != kind)
        return nullptr;
    const QVariant h = driver->handle();
    if (!h.isValid() || !h.metaType().flags().testFlag(QMetaType::IsPointer))
        return nullptr;
    return *static_cast<void *const *>(h.constData());
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    return static_cast<sqlite3 *>(driverHandle(db, QSqlDriver::SQLite));
}

PGconn *pgHandle(const QSqlDatabase &db)
{
    return pgClientLibrary().loaded() ? static_cast<PGconn *>(driverHandle(db, QSqlDriver::PostgreSQL)) : nullptr;
}

} // namespace

void ReadJob::checkCancelled() const
{
    if (cancelRequested())
        throw ReadCancelled{};
}

bool inTransaction(const QSqlDatabase &db)
{
    if (sqlite3 *sqlite = sqliteHandle(db))
        return sqlite3_get_autocommit(sqlite) == 0;
    if (PGconn *pg = pgHandle(db))
        return pgClientLibrary().transactionStatus(pg) != PQTRANS_IDLE;
    return false;
}

// What reaches the statement running on the reader's connection from
// another thread. The handles are set and cleared by the reader's thread
// while it holds `lock`; a cancel reaches only the job that runs now.
struct ReaderThread::Interrupter {
    std::mutex lock;
    quint64 current = 0; // the serial of the job running now, 0 for none
    sqlite3 *sqlite = nullptr;
    PGcancel *pg = nullptr;
    // PostgreSQL's cancel request opens a connection of its own to the
    // server, which may take long when the server cannot be reached: it is
    // sent from a thread of its own, one at a time. It holds `lock` until
    // the server took it, so that it never reaches the next job's statement.
    std::atomic<bool> sending{false};

    // On the reader's thread: the handles of its connection (none: `db`
    // not open).
    void attach(const QSqlDatabase &db)
    {
        const std::lock_guard<std::mutex> held(lock);
        if (pg)
            pgClientLibrary().freeCancel(pg);
        pg = nullptr;
        sqlite = db.isOpen() ? sqliteHandle(db) : nullptr;
        if (PGconn *conn = db.isOpen() ? pgHandle(db) : nullptr)
            pg = pgClientLibrary().getCancel(conn);
    }

    void sendCancelRequest(quint64 job)
    {
        const std::lock_guard<std::mutex> held(lock);
        if (current != job || !pg)
            return;
        char error[256];
        pgClientLibrary().cancel(pg, error, int(sizeof error));
    }
};

ReaderThread::ReaderThread(QString sourceConnection)
    : m_source(std::move(sourceConnection))
    , m_name(QStringLiteral("dc_reader_%1").arg(++g_readers))
    , m_interrupter(std::make_shared<Interrupter>())
    , m_thread([this] { run(); })
{
}

ReaderThread::~ReaderThread()
{
    std::shared_ptr<ReadJob> running;
    {
        const std::lock_guard<std::mutex> held(m_lock);
        m_stopping = true;
        for (Queued &q : m_queue)
            q.job->m_cancel = true;
        running = m_running;
    }
    m_wake.notify_all();
    // The thread that started a job waits for it, so none runs here unless
    // its starter went another way: it is cancelled, and ends first.
    if (running)
        cancel(running);
    m_thread.join();
}

bool ReaderThread::cancelledOnThisThread()
{
    return t_job && t_job->cancelRequested();
}

std::shared_ptr<ReadJob> ReaderThread::start(Work work, std::function<void()> finished)
{
    auto job = std::make_shared<ReadJob>();
    {
        const std::lock_guard<std::mutex> held(m_lock);
        m_queue.push_back({job, std::move(work), std::move(finished), StatementRecorder::ofThisThread()});
    }
    m_wake.notify_one();
    return job;
}

void ReaderThread::cancel(const std::shared_ptr<ReadJob> &job)
{
    job->m_cancel = true;
    if (job->finished())
        return;
    // One still queued behind another read ends here and now: its waiter
    // need not wait for the read in front of it.
    std::optional<Queued> dequeued;
    {
        const std::lock_guard<std::mutex> held(m_lock);
        const auto queued = std::find_if(m_queue.begin(), m_queue.end(),
                                         [&job](const Queued &q) { return q.job == job; });
        if (queued != m_queue.end()) {
            dequeued = std::move(*queued);
            m_queue.erase(queued);
        }
    }
    if (dequeued) {
        finish(*dequeued, true);
        return;
    }
    const quint64 serial = job->m_serial.load();
    if (serial == 0)
        return; // taken from the queue, not started yet: it will not start
    std::shared_ptr<Interrupter> interrupter = m_interrupter;
    // A request still on its way holds the lock until the server took it,
    // which may be long when the server cannot be reached: this thread does
    // not wait behind it.
    if (interrupter->sending)
        return;
    {
        const std::lock_guard<std::mutex> held(interrupter->lock);
        if (interrupter->current != serial)
            return;
        if (interrupter->sqlite) {
            sqlite3_interrupt(interrupter->sqlite);
            return;
        }
    }
    if (interrupter->sending.exchange(true))
        return; // one request is on its way; the next ask sends another
    std::thread([interrupter, serial] {
        interrupter->sendCancelRequest(serial);
        interrupter->sending = false;
    }).detach();
}

void ReaderThread::run()
{
    for (;;) {
        Queued next;
        {
            std::unique_lock<std::mutex> held(m_lock);
            m_wake.wait(held, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                break;
            next = std::move(m_queue.front());
            m_queue.pop_front();
            m_running = next.job;
        }
        runOne(next);
        const std::lock_guard<std::mutex> held(m_lock);
        m_running.reset();
    }
    m_interrupter->attach({});
    closeConnection(m_name);
}

bool ReaderThread::openConnection(ReadJob &job)
{
    if (QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen())
        return true;
    QString error;
    const QSqlDatabase db = cloneReaderConnection(m_source, m_name, &error);
    if (!db.isOpen()) {
        // As a connection that was never there: the operator reads that the
        // server cannot be reached.
        job.m_failure = SqlFailure(QStringLiteral("connect"), error, QStringLiteral("08001"));
        return false;
    }
    m_interrupter->attach(db);
    return true;
}

void ReaderThread::runOne(const Queued &queued)
{
    ReadJob &job = *queued.job;
    if (job.cancelRequested() || !openConnection(job)) {
        // One that never ran, asked to stop meanwhile, is cancelled.
        finish(queued, job.cancelRequested());
        return;
    }
    const QSqlDatabase db = QSqlDatabase::database(m_name, false);
    {
        const std::lock_guard<std::mutex> held(m_interrupter->lock);
        job.m_serial = ++g_jobs;
        m_interrupter->current = job.m_serial;
    }
    t_job = &job;
    try {
        const StatementRecorder::Lent recorded(queued.recorder);
        queued.work(db, job);
    } catch (const ReadCancelled &) {
        job.m_cancelled = true;
    } catch (const SqlFailure &f) {
        // The failure of a statement cancelled on the server is the cancel.
        if (job.cancelRequested())
            job.m_cancelled = true;
        else
            job.m_failure = f;
    }
    t_job = nullptr;
    // The waiter hears at once how the read ended; what it left on the
    // connection is cleared before the next read runs.
    finish(queued, false);
    {
        // After a cancel request on its way to the server for this job.
        const std::lock_guard<std::mutex> held(m_interrupter->lock);
        m_interrupter->current = 0;
    }
    // What the read left open is rolled back: a cancel that reached a
    // rollback may have stopped it.
    if (inTransaction(db)) {
        QSqlQuery rollback(db);
        rollback.exec(QStringLiteral("ROLLBACK"));
    }
    // A lost connection is opened afresh for the next read.
    if (job.failure() && job.failure()->isConnectionLoss() && !job.cancelRequested()) {
        m_interrupter->attach({});
        closeConnection(m_name);
    }
}

void ReaderThread::finish(const Queued &queued, bool cancelled)
{
    ReadJob &job = *queued.job;
    if (cancelled)
        job.m_cancelled = true;
    if (queued.finished)
        queued.finished();
    job.m_finished.store(true, std::memory_order_release);
}

} // namespace dc::db

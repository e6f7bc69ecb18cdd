#include "database/engine/ReaderThread.h"

#include "database/engine/Connection.h"
#include "database/engine/PgClientLibrary.h"

#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

namespace dc::db {

namespace {

std::atomic<quint64> g_readers{0};
std::atomic<quint64> g_jobs{0};
thread_local const ReadJob *t_job = nullptr;

template <typename Handle>
Handle *nativeHandle(const QSqlDatabase &db, const char *typeName)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<Handle *const *>(h.data());
}

bool inTransaction(const QSqlDatabase &db)
{
    if (sqlite3 *sqlite = nativeHandle<sqlite3>(db, "sqlite3*"))
        return sqlite3_get_autocommit(sqlite) == 0;
    if (PGconn *pg = nativeHandle<PGconn>(db, "PGconn*"); pg && pgClientLibrary().loaded())
        return pgClientLibrary().transactionStatus(pg) != PQTRANS_IDLE;
    return false;
}

} // namespace

void ReadJob::checkCancelled() const
{
    if (cancelRequested())
        throw ReadCancelled{};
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
    // sent from a thread of its own, one at a time.
    std::atomic<bool> sending{false};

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
    {
        const std::lock_guard<std::mutex> held(m_lock);
        m_stopping = true;
        for (Queued &q : m_queue)
            q.job->m_cancel = true;
    }
    m_wake.notify_all();
    // A job that runs now ends first: the thread that started it waits for
    // it, so none runs unless its starter went another way.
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
    const quint64 serial = job->m_serial.load();
    if (serial == 0)
        return; // not started yet: it will not start
    std::shared_ptr<Interrupter> interrupter = m_interrupter;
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
        }
        runOne(next);
    }
    {
        const std::lock_guard<std::mutex> held(m_interrupter->lock);
        m_interrupter->sqlite = nullptr;
        if (m_interrupter->pg)
            pgClientLibrary().freeCancel(m_interrupter->pg);
        m_interrupter->pg = nullptr;
    }
    closeConnection(m_name);
}

bool ReaderThread::openConnection(ReadJob &job)
{
    if (QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen())
        return true;
    QString error;
    const QSqlDatabase db = cloneConnection(m_source, m_name, &error);
    if (!db.isOpen()) {
        // As a connection that was never there: the operator reads that the
        // server cannot be reached.
        job.m_failure = SqlFailure(QStringLiteral("connect"), error, QStringLiteral("08001"));
        return false;
    }
    const std::lock_guard<std::mutex> held(m_interrupter->lock);
    m_interrupter->sqlite = nativeHandle<sqlite3>(db, "sqlite3*");
    if (PGconn *conn = nativeHandle<PGconn>(db, "PGconn*"); conn && pgClientLibrary().loaded())
        m_interrupter->pg = pgClientLibrary().getCancel(conn);
    return true;
}

void ReaderThread::runOne(const Queued &queued)
{
    ReadJob &job = *queued.job;
    if (!job.cancelRequested() && openConnection(job)) {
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
        {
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
        if (job.m_failure && job.m_failure->isConnectionLoss() && !job.cancelRequested())
            closeConnection(m_name);
    }
    else if (job.cancelRequested())
        job.m_cancelled = true; // it never ran
    if (queued.finished)
        queued.finished();
    job.m_finished.store(true, std::memory_order_release);
}

} // namespace dc::db

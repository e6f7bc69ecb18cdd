/*
 * Polls the database from the call sound's thread. switchOn arms a repeating timer and runs a
 * first cycle at once. Each cycle makes sure the worker's own named connection is open, cloned
 * from the source connection, and reads the CallSound parameter once. It then asks
 * BL_HV_GetCallServerInfo for this workstation's calls and emits callsWaiting when any row comes
 * back. Failures go through reportOutage, which logs only the first of a run and drops the
 * connection, so the next cycle reconnects.
 */
#include "rooms/calls/CallSoundWorker.h"

#include "core/failures/ErrorLog.h"
#include "database/engine/Connection.h"
#include "database/engine/Sql.h"
#include "database/rooms/calls/RoomCalls.h"
#include "rooms/calls/RoomCallQueries.h"

#include <QAtomicInt>
#include <QSqlDatabase>

namespace dc::rooms {

namespace {

// Numbers the workers so each one gets its own connection name, e.g. call_sound_0 and then
// call_sound_1.
QAtomicInt g_workers;
const QString kSource = QStringLiteral("TCallSoundThread.Execute");

} // namespace

CallAlert callAlertFor(const QString &callSoundParameter)
{
    bool ok = false;
    // Example: " 1 " trims to "1" and gives SoundFile; "2", "" and "abc" all give TwoTone.
    const int value = callSoundParameter.trimmed().toInt(&ok);
    return ok && value == 1 ? CallAlert::SoundFile : CallAlert::TwoTone;
}

CallSoundWorker::CallSoundWorker(const QString &sourceConnection, int cycleMs)
    : m_source(sourceConnection)
    , m_name(QStringLiteral("call_sound_%1").arg(g_workers.fetchAndAddRelaxed(1)))
{
    m_timer.setInterval(cycleMs);
    QObject::connect(&m_timer, &QTimer::timeout, this, &CallSoundWorker::cycle);
}

CallSoundWorker::~CallSoundWorker()
{
    m_timer.stop();
    dropConnection();
}

std::function<void()> &CallSoundWorker::cycleHook()
{
    static std::function<void()> hook;
    return hook;
}

void CallSoundWorker::switchOn(const QString &machineIp)
{
    m_machineIp = machineIp;
    if (m_timer.isActive())
        return;
    m_timer.start();
    // The immediate cycle sounds calls already waiting without a wait of one interval; a second
    // switchOn while running only replaces the address.
    cycle();
}

void CallSoundWorker::switchOff()
{
    m_timer.stop();
}

void CallSoundWorker::cycle()
{
    if (const auto &hook = cycleHook())
        hook();
    // openConnection reports its own failure, so the cycle only stops here.
    if (!openConnection())
        return;
    bool waiting = false;
    QString statement;
    QString error;
    if (!poll(&waiting, &statement, &error)) {
        reportOutage(statement, error);
        return;
    }
    // A successful poll ends the outage, so the next failure is logged again.
    m_outage = false;
    if (waiting)
        Q_EMIT callsWaiting(*m_alert);
}

bool CallSoundWorker::poll(bool *waiting, QString *statement, QString *error)
{
    // Passing false fetches the connection openConnection made without opening it again.
    const QSqlDatabase db = QSqlDatabase::database(m_name, false);
    try {
        // m_alert stays unset when the parameter read throws, so the read is retried next cycle; a
        // successful poll always leaves it set for the emit in cycle.
        if (!m_alert) {
            const db::BoundSql sound = callSoundQuery();
            m_alert = callAlertFor(db::scalar(db, sound.sql, sound.args).toString());
        }
    } catch (const db::SqlFailure &f) {
        // Not a guard: this thread reads on its own connection and may show nothing.
        *statement = f.statement();
        *error = f.databaseError();
        return false;
    }
    const db::ProcResult calls = db::BL_HV_GetCallServerInfo(db, m_machineIp);
    if (!calls.ok()) {
        *statement = calls.failedStatement;
        *error = calls.logText();
        return false;
    }
    *waiting = !calls.rows.isEmpty();
    return true;
}

bool CallSoundWorker::openConnection()
{
    // An open connection is reused across cycles; a clone is made only on the first cycle or after
    // an outage dropped it.
    if (QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen())
        return true;
    QString error;
    if (db::cloneConnection(m_source, m_name, &error).isOpen())
        return true;
    reportOutage(QStringLiteral("connect"), error);
    return false;
}

void CallSoundWorker::dropConnection()
{
    db::closeConnection(m_name);
}

void CallSoundWorker::reportOutage(const QString &statement, const QString &databaseError)
{
    // One entry per outage; the next cycle starts on a fresh connection.
    if (!m_outage)
        WriteErrorLog(statement, kSource, databaseError);
    m_outage = true;
    dropConnection();
}

} // namespace dc::rooms

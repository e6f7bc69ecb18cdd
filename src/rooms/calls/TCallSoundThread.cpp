/*
 * Runs a CallSoundWorker on its own thread and forwards its alerts. Resume and Suspend record the
 * wanted state under the mutex and, once run has published the worker, queue switchOn or switchOff
 * to it. run applies a state recorded before the worker existed, runs the event loop until Stop
 * quits it, and then clears the pointer.
 */
#include "rooms/calls/TCallSoundThread.h"

#include "rooms/calls/CallSoundWorker.h"

namespace dc::rooms {

namespace {

void switchWorker(CallSoundWorker *worker, bool on, const QString &machineIp)
{
    // Queued, so the worker's methods run on its own thread rather than the caller's.
    QMetaObject::invokeMethod(
        worker, [worker, on, machineIp] { on ? worker->switchOn(machineIp) : worker->switchOff(); },
        Qt::QueuedConnection);
}

} // namespace

TCallSoundThread::TCallSoundThread(const QString &sourceConnection, QObject *parent, int cycleMs)
    : QThread(parent)
    , m_source(sourceConnection)
    , m_cycleMs(cycleMs)
{
    setObjectName(QStringLiteral("CallSoundThread"));
    start(QThread::LowPriority);
}

TCallSoundThread::~TCallSoundThread()
{
    Stop();
}

void TCallSoundThread::Resume(const QString &machineIp)
{
    // Set outside the lock; m_on is read only on the owner's thread, by workerAlert.
    m_on = true;
    const QMutexLocker lock(&m_mutex);
    m_switchedOn = true;
    m_machineIp = machineIp;
    if (m_worker)
        switchWorker(m_worker, true, machineIp);
}

void TCallSoundThread::Suspend()
{
    m_on = false;
    const QMutexLocker lock(&m_mutex);
    m_switchedOn = false;
    if (m_worker)
        switchWorker(m_worker, false, QString());
}

void TCallSoundThread::Stop()
{
    m_on = false;
    quit();
    wait();
}

void TCallSoundThread::run()
{
    // Created inside run, so the worker and its timer belong to this thread and are destroyed
    // before run returns.
    CallSoundWorker worker(m_source, m_cycleMs);
    // This object lives on the owner's thread: the alert crosses over queued.
    connect(&worker, &CallSoundWorker::callsWaiting, this, &TCallSoundThread::workerAlert);
    {
        const QMutexLocker lock(&m_mutex);
        m_worker = &worker;
        // Applies a Resume made between start() and this point, while m_worker was still null.
        if (m_switchedOn)
            switchWorker(&worker, true, m_machineIp);
    }
    exec();
    const QMutexLocker lock(&m_mutex);
    // Cleared under the lock so that later Resume or Suspend calls do not queue to a destroyed
    // worker.
    m_worker = nullptr;
}

void TCallSoundThread::workerAlert(CallAlert alert)
{
    // A cycle that was under way when the sound was switched off stays quiet.
    if (m_on)
        Q_EMIT callsWaiting(alert);
}

} // namespace dc::rooms

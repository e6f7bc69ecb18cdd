#pragma once

#include "rooms/calls/CallAlert.h"

#include <QMutex>
#include <QString>
#include <QThread>

namespace dc::rooms {

class CallSoundWorker;

// The call sound's thread. It starts switched off; Resume and Suspend switch
// it by queued calls and return at once, whatever the thread is doing.
// While on, callsWaiting is emitted on the owner's thread once per cycle in
// which calls wait for the workstation; none arrives after Suspend.
// Destroying the object (or Stop) ends the thread and joins it.
class TCallSoundThread : public QThread {
    Q_OBJECT
public:
    static constexpr int kCycleMs = 2000;

    // `sourceConnection`: the name of the connection whose database the
    // thread opens a connection of its own to.
    explicit TCallSoundThread(const QString &sourceConnection, QObject *parent = nullptr, int cycleMs = kCycleMs);
    ~TCallSoundThread() override;

    void Resume(const QString &machineIp);
    void Suspend();
    bool isOn() const { return m_on; }
    void Stop();

Q_SIGNALS:
    void callsWaiting(dc::rooms::CallAlert alert);

protected:
    void run() override;

private:
    void workerAlert(CallAlert alert);

    const QString m_source;
    const int m_cycleMs;
    QMutex m_mutex; // guards the three below, shared with run()
    CallSoundWorker *m_worker = nullptr;
    bool m_switchedOn = false;
    QString m_machineIp;
    bool m_on = false; // the owner's thread only
};

} // namespace dc::rooms

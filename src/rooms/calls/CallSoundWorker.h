#pragma once

#include "rooms/calls/CallAlert.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace dc::rooms {

// The part of the call sound that lives on its own thread: while switched
// on it asks the database every cycle whether calls wait for this
// workstation and says so. It owns a connection of its own, opened and
// removed on its thread; a lost database is logged once, reconnected at the
// next cycle, and the alerts come back with it.
class CallSoundWorker : public QObject {
    Q_OBJECT
public:
    CallSoundWorker(const QString &sourceConnection, int cycleMs);
    ~CallSoundWorker() override;

    // Tests only: run on the worker's thread at the start of every cycle.
    static std::function<void()> &cycleHook();

    // The workstation's address is handed over as a copy with each switch-on.
    void switchOn(const QString &machineIp);
    void switchOff();

Q_SIGNALS:
    void callsWaiting(dc::rooms::CallAlert alert);

private:
    void cycle();
    bool poll(bool *waiting, QString *statement, QString *error);
    bool openConnection();
    void dropConnection();
    void reportOutage(const QString &statement, const QString &databaseError);

    QString m_source;
    QString m_name;
    QString m_machineIp;
    QTimer m_timer;
    std::optional<CallAlert> m_alert; // read once, at the first cycle that reaches the database
    bool m_outage = false;
};

} // namespace dc::rooms

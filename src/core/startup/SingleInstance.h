#pragma once

#include "core/startup/SingleCopyLock.h"

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace dc {

// One running copy per user: the first copy holds the single-copy lock and
// listens on a local socket; a later copy finds the lock taken, tells the
// first copy to come to the front and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `key` names the lock and the socket; by default per user.
    explicit SingleInstance(QString key = SingleCopyLock::defaultKey(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first copy (it then listens for later ones).
    bool tryLock();
    // The same with the lock taken already, before the program's windows
    // could be made (null: it was held by another copy).
    bool tryLock(std::unique_ptr<SingleCopyLock> taken);
    // Tells the running copy to come to the front; false when none answered.
    bool notifyRunningCopy() const;

Q_SIGNALS:
    void activationRequested();

private:
    QString m_key;
    std::unique_ptr<SingleCopyLock> m_lock;
    QLocalServer *m_server = nullptr;
};

// Restores and brings to the front the window the operator works in: the
// open modal dialog, else the visible main window.
void ActivateRunningInstance();

} // namespace dc

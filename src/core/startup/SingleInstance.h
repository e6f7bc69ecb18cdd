#pragma once

#include <QFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace dc {

// One running copy per user: the first copy holds a lock on a file and
// listens on a local socket; a later copy finds the lock taken, tells the
// first copy to come to the front and ends. The lock is the system's own on
// the open file: it goes with the copy that holds it, however that copy ends,
// and taking it writes nothing (a lock written to disk waits for the disk
// while the operator waits for the splash).
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `key` names the lock and the socket; by default per user.
    explicit SingleInstance(QString key = defaultKey(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first copy (it then listens for later ones).
    bool tryLock();
    // Tells the running copy to come to the front; false when none answered.
    bool notifyRunningCopy() const;

    static QString defaultKey();

Q_SIGNALS:
    void activationRequested();

private:
    QString m_key;
    std::unique_ptr<QFile> m_lockFile;
    QLocalServer *m_server = nullptr;
};

// Restores and brings to the front the window the operator works in: the
// open modal dialog, else the visible main window.
void ActivateRunningInstance();

} // namespace dc

/*
 * The first copy holds a SingleCopyLock and a QLocalServer on the same key. Each connection from a
 * later copy becomes an activationRequested signal.
 */
#include "core/startup/SingleInstance.h"

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace dc {

SingleInstance::SingleInstance(QString key, QObject *parent)
    : QObject(parent)
    , m_key(std::move(key))
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryLock()
{
    auto lock = std::make_unique<SingleCopyLock>(m_key);
    if (!lock->tryLock())
        lock.reset();
    return tryLock(std::move(lock));
}

bool SingleInstance::tryLock(std::unique_ptr<SingleCopyLock> taken)
{
    if (!taken || !taken->isLocked())
        return false;
    m_lock = std::move(taken);
    // We hold the lock: a socket left by a crashed copy is stale.
    QLocalServer::removeServer(m_key);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // The connection carries no data: each one is closed at once and counts as one activation
        // request.
        while (QLocalSocket *s = m_server->nextPendingConnection()) {
            s->disconnectFromServer();
            s->deleteLater();
            Q_EMIT activationRequested();
        }
    });
    m_server->listen(m_key);
    return true;
}

bool SingleInstance::notifyRunningCopy() const
{
    QLocalSocket socket;
    socket.connectToServer(m_key);
    // Connecting is the whole message; the result is false when no server accepts within one
    // second.
    return socket.waitForConnected(1000);
}

void ActivateRunningInstance()
{
    QWidget *target = QApplication::activeModalWidget();
    if (!target) {
        const auto tops = QApplication::topLevelWidgets();
        for (QWidget *w : tops) {
            // Without a modal dialog, the first visible top-level window that is neither a popup
            // nor a tooltip is taken.
            if (w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip) {
                target = w;
                break;
            }
        }
    }
    if (!target)
        return;
    if (target->isMinimized())
        target->showNormal();
    target->raise();
    target->activateWindow();
}

} // namespace dc

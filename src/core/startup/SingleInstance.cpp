#include "core/startup/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include <sys/file.h>
#include <unistd.h>

namespace dc {

SingleInstance::SingleInstance(QString key, QObject *parent)
    : QObject(parent)
    , m_key(std::move(key))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultKey()
{
    return QStringLiteral("deposit-counter-%1").arg(getuid());
}

bool SingleInstance::tryLock()
{
    auto file = std::make_unique<QFile>(QDir::temp().filePath(m_key + QStringLiteral(".lock")));
    // A file that cannot be opened or locked is taken as another copy's.
    if (!file->open(QIODevice::ReadWrite) || ::flock(file->handle(), LOCK_EX | LOCK_NB) != 0)
        return false;
    m_lockFile = std::move(file);
    // We hold the lock: a socket left by a crashed copy is stale.
    QLocalServer::removeServer(m_key);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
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
    return socket.waitForConnected(1000);
}

void ActivateRunningInstance()
{
    QWidget *target = QApplication::activeModalWidget();
    if (!target) {
        const auto tops = QApplication::topLevelWidgets();
        for (QWidget *w : tops) {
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

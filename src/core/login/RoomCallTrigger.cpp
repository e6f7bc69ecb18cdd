/*
 * Counts keyboard and mouse rest once a second and opens the room-call board when the rest reaches
 * CarordCall seconds. Afterwards it restarts the count only if the login is still open.
 */
#include "core/login/RoomCallTrigger.h"

#include "core/login/IdleRelogin.h"
#include "core/login/LoginGlobals.h"
#include "core/settings/SystemParameters.h"
#include "core/services/RoomCallBoardService.h"

#include <QApplication>
#include <QWidget>

namespace dc {

RoomCallTrigger::RoomCallTrigger(QWidget *login) : m_login(login)
{
    setInterval(1000);
    connect(this, &QTimer::timeout, this, &RoomCallTrigger::tick);
}

void RoomCallTrigger::startCounting()
{
    if (CarordCall <= 0) {
        stop();
        return;
    }
    m_restFrom = IdleMonitor::instance().now();
    start();
}

void RoomCallTrigger::tick()
{
    if (!isActive() || LoggedIn || CarordCall <= 0 || !m_login)
        return;
    // A message waiting over the login is answered first.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != m_login)
        return;
    IdleMonitor &idle = IdleMonitor::instance();
    // Rest begins at the later of the last input and the count's start, so input before
    // startCounting is ignored. For example, with CarordCall 60 the board opens 60 s after
    // whichever of the two is later.
    const qint64 restSince = qMax(idle.lastInputMs(), m_restFrom);
    if (idle.now() - restSince < qint64(CarordCall) * 1000)
        return;
    if (beforeBoard)
        beforeBoard();
    // The timer is stopped before the board opens, so no tick re-enters while the board is up.
    stop();
    const QPointer<RoomCallTrigger> self(this);
    services::roomCallBoard().showRoomCallBoard();
    // A login closed meanwhile (a fingerprint, the program's end) stays closed.
    if (!self || !m_login || !m_login->isVisible())
        return;
    if (afterBoard)
        afterBoard();
    startCounting();
}

} // namespace dc

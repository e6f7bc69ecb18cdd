/*
 * Records the time of the last keyboard, mouse, wheel or touch input through an application-wide
 * event filter, and provides the idle test and the re-login built on it. Times come from the
 * injected clock when one is set, otherwise from monotonicMs.
 */
#include "core/login/IdleRelogin.h"

#include "core/login/LoginBackGround.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/login/WorkstationLogin.h"
#include "platform/MonotonicClock.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace dc {

IdleMonitor::IdleMonitor()
{
    m_lastInput = now();
}

IdleMonitor &IdleMonitor::instance()
{
    static IdleMonitor monitor;
    return monitor;
}

void IdleMonitor::install()
{
    m_lastInput = now();
    // Removing the filter first keeps a repeated install from filtering each event twice.
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
}

void IdleMonitor::setClock(Clock clock)
{
    m_clock = std::move(clock);
    m_lastInput = now();
}

qint64 IdleMonitor::now() const
{
    return m_clock ? m_clock() : monotonicMs();
}

qint64 IdleMonitor::idleMs() const
{
    return now() - m_lastInput;
}

bool IdleMonitor::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        m_lastInput = now();
        break;
    default:
        break;
    }
    // The filter only notes the time; the event always continues to its target.
    return QObject::eventFilter(watched, event);
}

bool IsIdleFor(int seconds)
{
    // The test is strictly greater than: with 60 seconds, an idle time of exactly 60000 ms is not
    // yet idle.
    return qint64(seconds) * 1000 < IdleMonitor::instance().idleMs();
}

bool CloseActiveWindowIfNotClass(const QString &className)
{
    QWidget *active = QApplication::activeModalWidget();
    if (!active)
        active = QApplication::activeWindow();
    if (!active)
        return true;
    // Compares only the last part of a namespaced class name, ignoring case and surrounding
    // spaces, so dc::TfrmLogin matches "tfrmlogin".
    const QString name = QString::fromLatin1(active->metaObject()->className()).section(QLatin1String("::"), -1);
    if (name.trimmed().toUpper() == className.trimmed().toUpper())
        return false;
    active->close();
    return true;
}

void IdleRelogin(const std::function<bool()> &mayEnd)
{
    // Only login types 0 and 1 have a re-login; any other type returns at once.
    if (LoginType != 0 && LoginType != 1)
        return;
    TForm_LoginBackGround *background = ShowWorkstationLogin(LoginType, mayEnd);
    background->hide();
    // The background is hidden first, then closed by its 200 ms timer.
    background->Timer_Close.start();
}

} // namespace dc

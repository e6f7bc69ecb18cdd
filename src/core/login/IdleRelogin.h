#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace dc {

// Watches the application's own keyboard and mouse input for the idle
// re-login. Installed once on the application by the start-up.
class IdleMonitor : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // milliseconds, monotonic

    static IdleMonitor &instance();
    void install();
    void setClock(Clock clock); // tests
    // Milliseconds since the last input (or since install).
    qint64 idleMs() const;
    // The monitor's clock, and when the last input came by it.
    qint64 now() const;
    qint64 lastInputMs() const { return m_lastInput; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    IdleMonitor();

    Clock m_clock;
    qint64 m_lastInput = 0;
};

// True when nobody has touched the keyboard or the mouse for more than
// `seconds` seconds.
bool IsIdleFor(int seconds);
// Closes the active window unless its class is `className`: true when it was
// another (or there is no active window of this program), false when it is
// that class already.
bool CloseActiveWindowIfNotClass(const QString &className);
// Shows the login background and the login of the workstation's type (the
// main window's re-login and its idle re-login); the background closes
// itself shortly afterwards. A login left with Esc is shown again while
// `mayEnd` (the main window's question before the program ends) answers no;
// the third failed password ends it unasked. LoggedIn tells the outcome.
void IdleRelogin(const std::function<bool()> &mayEnd = {});

} // namespace dc

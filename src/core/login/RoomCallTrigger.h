#pragma once

#include <QPointer>
#include <QTimer>

#include <functional>

class QWidget;

namespace dc {

// Opens the room-call board over a login while nobody is logged in, once the
// keyboard and mouse have rested CarordCall seconds (0 or less: never). It
// ticks each second while started; the rest counts from the start and again
// from the board's closing. What the login must give up while the board is
// up (a card reader, the hidden cursor) goes in the two hooks.
class RoomCallTrigger : public QTimer {
    Q_OBJECT
public:
    explicit RoomCallTrigger(QWidget *login);

    std::function<void()> beforeBoard;
    std::function<void()> afterBoard; // only when the login is still open

    // Starts ticking with the rest counted from now, when CarordCall asks
    // for the board; else stops.
    void startCounting();
    // One tick (tests call it with their own clock).
    void tick();

private:
    QPointer<QWidget> m_login;
    qint64 m_restFrom = 0;
};

} // namespace dc

#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QKeyEvent;

namespace dc::drivers {

// A reader that types the card number like a keyboard and ends it with
// Enter (tools 2, 7, 14, 21). Characters not completed by Enter within the
// time limit (counted from the first one) are dropped, so a person typing
// slowly is not taken for the reader.
class KeyboardWedgeReader : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // milliseconds, monotonic

    explicit KeyboardWedgeReader(bool digitsOnly, QObject *parent = nullptr);

    // Takes one key press; true when it was the reader's.
    bool keyPressed(const QKeyEvent &event);
    const QString &pending() const { return m_text; }
    void setTimeLimit(int ms) { m_limit.setInterval(ms); }
    // The time limit also holds when the GUI was too busy for the timer to
    // run: keys are measured with this clock. Tests give their own.
    void setClock(Clock clock);
    // Drops what was typed (what the time limit does).
    void clear();

    // Watches the key presses of `watched` (the dialog) through an event filter.
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void numberEntered(const QString &number);

private:
    bool expired() const;

    bool m_digitsOnly;
    Clock m_clock;
    qint64 m_firstAt = 0;
    QString m_text;
    QTimer m_limit;
};

} // namespace dc::drivers

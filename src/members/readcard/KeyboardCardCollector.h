#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace dc::members {

// Collects the characters a keyboard-like card reader types. A reader sends
// its whole number and Enter at once: what is not completed by Enter within
// the interval from the first character is dropped.
class KeyboardCardCollector : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // milliseconds, monotonic

    explicit KeyboardCardCollector(QObject *parent = nullptr);

    void setIntervalMs(int ms);
    int intervalMs() const { return m_intervalMs; }
    // Tests give a clock of their own.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Digits only, or any character.
    void setDigitsOnly(bool digitsOnly) { m_digitsOnly = digitsOnly; }

    // True when the character was taken (the key is then swallowed).
    bool add(QChar c);
    // At Enter: what was collected in time; the collector is emptied.
    QString take();
    void clear();
    QString buffer() const { return m_buffer; }
    QTimer &timer() { return m_timer; }

private:
    bool expired() const;

    QString m_buffer;
    QTimer m_timer;
    Clock m_clock;
    qint64 m_firstAt = 0;
    int m_intervalMs = 500;
    bool m_digitsOnly = true;
};

} // namespace dc::members

/*
 * Buffers what a keyboard-like reader types and keeps only a burst that Enter finishes within the
 * interval from its first character. Two checks guard the burst. A single-shot timer clears the
 * buffer when the interval ends. The clock is checked again in add() and take(), in case the timer
 * has not fired yet.
 */
#include "members/readcard/KeyboardCardCollector.h"

#include <QElapsedTimer>

namespace dc::members {

namespace {
qint64 monotonicMs()
{
    // The elapsed timer is started once, at the first call, and all collectors share it; only
    // differences between its readings are used.
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}
} // namespace

KeyboardCardCollector::KeyboardCardCollector(QObject *parent) : QObject(parent), m_clock(monotonicMs)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(m_intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &KeyboardCardCollector::clear);
}

void KeyboardCardCollector::setIntervalMs(int ms)
{
    m_intervalMs = ms;
    m_timer.setInterval(ms);
}

bool KeyboardCardCollector::add(QChar c)
{
    // In digits-only mode 'A' is refused. Otherwise only null and non-printable characters, such
    // as control codes, are refused.
    if (m_digitsOnly ? !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) : (c.isNull() || !c.isPrint()))
        return false;
    // The timer may not have run yet when the GUI was busy: the clock decides.
    if (!m_buffer.isEmpty() && expired())
        clear();
    if (m_buffer.isEmpty()) {
        // The interval counts from the first character, not from the last key.
        m_firstAt = m_clock();
        m_timer.start();
    }
    m_buffer.append(c);
    return true;
}

QString KeyboardCardCollector::take()
{
    const QString collected = expired() ? QString() : m_buffer;
    clear();
    return collected;
}

void KeyboardCardCollector::clear()
{
    m_timer.stop();
    m_buffer.clear();
}

bool KeyboardCardCollector::expired() const
{
    // With a 500 ms interval and the first character at 1000, Enter at 1500 keeps the number, but
    // Enter at 1501 gives 501 > 500 and drops it.
    return m_clock() - m_firstAt > m_intervalMs;
}

} // namespace dc::members

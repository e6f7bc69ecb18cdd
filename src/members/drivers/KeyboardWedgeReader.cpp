/*
 * Tells a reader's typed card number from a person's typing. keyPressed collects printable
 * characters in m_text, notes the clock and starts the timer at the first one, and on Enter emits
 * the text only if the limit has not passed. The single-shot timer clears a stale buffer while the
 * GUI is idle, and expired() checks the clock as well, so slow typing is refused even when the
 * timer could not run.
 */
#include "members/drivers/KeyboardWedgeReader.h"

#include "platform/MonotonicClock.h"

#include <QKeyEvent>

namespace dc::drivers {

KeyboardWedgeReader::KeyboardWedgeReader(bool digitsOnly, QObject *parent)
    : QObject(parent), m_digitsOnly(digitsOnly), m_clock(monotonicMs)
{
    m_limit.setSingleShot(true);
    // A default of 500 ms from the first character to Enter; setTimeLimit changes it.
    m_limit.setInterval(500);
    connect(&m_limit, &QTimer::timeout, this, &KeyboardWedgeReader::clear);
}

void KeyboardWedgeReader::clear()
{
    m_limit.stop();
    m_text.clear();
}

void KeyboardWedgeReader::setClock(Clock clock)
{
    // An empty clock falls back to monotonicMs, so m_clock always has something to call.
    m_clock = clock ? std::move(clock) : Clock(monotonicMs);
}

bool KeyboardWedgeReader::expired() const
{
    // Strictly greater: with a limit of 500 and the first key at 1000, Enter at 1500 is accepted
    // and at 1501 refused.
    return m_clock() - m_firstAt > m_limit.interval();
}

bool KeyboardWedgeReader::keyPressed(const QKeyEvent &event)
{
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        // Enter with nothing collected is left for the dialog.
        if (m_text.isEmpty())
            return false;
        if (expired()) { // typed too slowly for a reader
            clear();
            // The late Enter is still consumed, though nothing is emitted.
            return true;
        }
        const QString number = m_text;
        // Cleared before the signal, so a slot that reads pending() or feeds more keys starts from
        // empty.
        clear();
        Q_EMIT numberEntered(number);
        return true;
    }
    const QString text = event.text();
    // Keys without a single printable character, such as arrows, and non-digits in digit-only mode
    // are left for the widget.
    if (text.size() != 1 || !text[0].isPrint() || (m_digitsOnly && !text[0].isDigit()))
        return false;
    // A stale start is dropped, and this character begins a new number.
    if (!m_text.isEmpty() && expired())
        clear();
    if (m_text.isEmpty()) {
        m_firstAt = m_clock();
        m_limit.start();
    }
    m_text += text;
    return true;
}

bool KeyboardWedgeReader::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses the reader takes are swallowed; every other event goes on to the base
    // filter.
    if (event->type() == QEvent::KeyPress && keyPressed(static_cast<const QKeyEvent &>(*event)))
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace dc::drivers

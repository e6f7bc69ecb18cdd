/*
 * Keeps bytes across feed calls in m_buffer and returns the frames completed during this call; a
 * partial frame waits for the next call or for flush.
 */
#include "members/drivers/SerialCardFramer.h"

namespace dc::drivers {

QList<QByteArray> SerialCardFramer::feed(const QByteArray &bytes)
{
    QList<QByteArray> frames;
    for (const char c : bytes) {
        if (m_kind == Kind::Track2) {
            if (c == ';')
                m_buffer = QByteArray(1, c); // a new start marker restarts the frame
            else if (!m_buffer.isEmpty())
                m_buffer += c;
            // A '?' outside a frame leaves the buffer empty and is dropped as noise.
            if (c == '?' && !m_buffer.isEmpty()) {
                frames << m_buffer;
                m_buffer.clear();
            }
        } else if (c == '\r' || c == '\n') {
            // Lines of whitespace only, such as the empty line between the CR and LF of CRLF, give
            // no frame.
            if (!m_buffer.trimmed().isEmpty())
                frames << m_buffer;
            m_buffer.clear();
        } else {
            m_buffer += c;
        }
        // An overlong buffer is thrown away whole, together with the frame it held.
        if (m_buffer.size() > kMaxFrame)
            m_buffer.clear();
    }
    return frames;
}

QByteArray SerialCardFramer::flush()
{
    // A partial Track2 frame stays buffered for the next feed.
    if (m_kind == Kind::Track2)
        return {};
    const QByteArray pending = m_buffer.trimmed().isEmpty() ? QByteArray() : m_buffer;
    m_buffer.clear();
    return pending;
}

} // namespace dc::drivers

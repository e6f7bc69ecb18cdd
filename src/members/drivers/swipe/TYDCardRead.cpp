/*
 * Reads card text from a swipe reader and never writes. Each read() polls the SwipePort once and
 * feeds the bytes to m_framer. Whatever frames feed() returns join the m_frames queue. The first
 * frame that gives text is returned, and the rest stay queued. A broken line closes the port, and
 * the next read() reopens it, clearing the queue and the framer.
 */
#include "members/drivers/swipe/TYDCardRead.h"

#include "members/drivers/CardMemoryText.h"

namespace dc::drivers::swipe {

namespace {

constexpr int kBufferSize = 41;

} // namespace

TYDCardRead::TYDCardRead(std::unique_ptr<SwipePort> port) : m_port(std::move(port)) {}

QString TYDCardRead::swipeText(const QByteArray &frame)
{
    // The reader's buffer holds 41 bytes: the leading byte and 40 of text.
    const QByteArray text = frame.left(kBufferSize).mid(1);
    // A zero byte anywhere in the text rejects the whole frame.
    if (text.contains('\0'))
        return {};
    return cardMemoryText(text);
}

bool TYDCardRead::open()
{
    // Bytes from before the reopen are thrown away.
    m_frames.clear();
    m_framer.flush();
    m_open = m_port->open();
    return m_open;
}

CardRead TYDCardRead::read()
{
    if (!m_open && !open())
        return {{}, {}, QStringLiteral("初始化设备失败，请确认是否正确连接！"), true};
    bool gone = false;
    m_frames << m_framer.feed(m_port->takeBytes(gone));
    // Frames fed in on this poll are discarded by the next open().
    if (gone) {
        m_port->close();
        m_open = false;
        return {{}, {}, QStringLiteral("初始化设备失败，请确认是否正确连接！"), true};
    }
    // Frames without text are dropped; at most one text is returned per call.
    while (!m_frames.isEmpty()) {
        const QString text = swipeText(m_frames.takeFirst());
        if (!text.isEmpty())
            return {text, {}, {}};
    }
    return {};
}

CardWriteResult TYDCardRead::write(const CardWriteRequest &)
{
    return {false, QStringLiteral("无法识别的类型"), {}};
}

void TYDCardRead::close()
{
    m_port->close();
    m_open = false;
}

} // namespace dc::drivers::swipe

/*
 * Runs one track-2 read or write per call through a TrackPort. Every call opens the port first and
 * closes it before returning. A read waits up to 2 seconds for a card and a write up to 10
 * seconds, and a write is cut to 40 characters. A time-out resets the port, and a write reports it
 * as the only failure that carries a message.
 */
#include "members/drivers/magnetic/TYDCardControl.h"

#include "members/drivers/CardMemoryText.h"

namespace dc::drivers::magnetic {

namespace {

constexpr int kReadLimit = 2;
constexpr int kWriteLimit = 10;
constexpr int kTrackLength = 40;

} // namespace

TYDCardControl::TYDCardControl(std::unique_ptr<TrackPort> port) : m_port(std::move(port)) {}

CardRead TYDCardControl::read()
{
    if (!m_port->open()) {
        m_port->close();
        return {};
    }
    QByteArray track;
    const int answer = m_port->readTrack2(track, kReadLimit);
    QString text;
    // On a time-out the port is reset here and again below. Any other nonzero answer leaves the
    // text empty.
    if (answer == TrackPort::kTimeOut)
        m_port->reset();
    else if (answer == 0) {
        text = cardMemoryText(track);
        // The end sentinel may come with the data: a track ends in a digit.
        if (!text.isEmpty() && !text.back().isDigit())
            text.chop(1);
    }
    m_port->reset();
    m_port->close();
    // Only the first field is filled; an empty text stands for no card, a time-out or a failed
    // read.
    return {text.trimmed(), {}, {}};
}

CardWriteResult TYDCardControl::write(const CardWriteRequest &request)
{
    const QString data = request.data.trimmed().left(kTrackLength);
    // The converted bytes only validate the text; what is sent is the Latin-1 form of the trimmed,
    // cut data.
    const auto bytes = cardMemoryBytes(data, kTrackLength);
    if (!bytes || !m_port->open()) {
        m_port->close();
        return {false, {}, {}};
    }
    const int answer = m_port->writeTrack2(data.toLatin1(), kWriteLimit);
    if (answer == TrackPort::kTimeOut)
        m_port->reset();
    m_port->close();
    // Any nonzero answer other than a time-out fails with no message.
    if (answer == TrackPort::kTimeOut)
        return {false, QStringLiteral("写卡超时！"), {}};
    return {answer == 0, {}, {}};
}

} // namespace dc::drivers::magnetic

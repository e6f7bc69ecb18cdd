/*
 * Drives an SLE4442 card through an ApduChannel. state() connects and, once per connection, sends
 * SELECT CARD TYPE. verify(), read() and update() then send class-FF commands that carry a
 * two-byte address. The private transmit() wrapper disconnects and clears the selection flag
 * whenever nothing comes back, so the next state() connects and selects again. state() is meant to
 * come before the other calls, because a channel that is not connected answers nothing.
 */
#include "members/drivers/pcsc/PcscSle4442.h"

namespace dc::drivers::pcsc {

namespace {

// The command is FF, INS, address high and low, then Lc with the data when there is any, then Le
// when expected is not negative. For example, read(32, 10) gives FF B0 00 20 0A.
QByteArray command(quint8 ins, int address, const QByteArray &data, int expected = -1)
{
    QByteArray c;
    c.append(char(0xFF)).append(char(ins)).append(char((address >> 8) & 0xFF)).append(char(address & 0xFF));
    if (!data.isEmpty())
        c.append(char(data.size())).append(data);
    if (expected >= 0)
        c.append(char(expected));
    return c;
}

// SELECT CARD TYPE: the SLE4432/4442 memory cards.
const QByteArray kSelectSle4442 = QByteArray::fromHex("FFA4000001" "06");

} // namespace

PcscSle4442::PcscSle4442(std::unique_ptr<ApduChannel> channel) : m_channel(std::move(channel)) {}

bool PcscSle4442::open()
{
    return m_channel->readerPresent();
}

void PcscSle4442::close()
{
    m_channel->disconnect();
    // Clearing the flag makes the next connection select the card type again.
    m_cardTypeSelected = false;
}

std::optional<QByteArray> PcscSle4442::transmit(const QByteArray &command)
{
    auto answer = m_channel->transmit(command);
    if (!answer) {
        m_channel->disconnect();
        m_cardTypeSelected = false;
    }
    return answer;
}

sle4442::CardState PcscSle4442::state()
{
    switch (m_channel->connect()) {
    case ApduChannel::Link::Connected:
        break;
    case ApduChannel::Link::NoCard:
        m_cardTypeSelected = false;
        return sle4442::CardState::NoCard;
    case ApduChannel::Link::NoReader:
        m_cardTypeSelected = false;
        return sle4442::CardState::ReaderGone;
    }
    if (!m_cardTypeSelected) {
        // Any answer will do: a reader that refuses the command selects
        // the card type by itself.
        if (!transmit(kSelectSle4442))
            return sle4442::CardState::NoCard;
        m_cardTypeSelected = true;
    }
    return sle4442::CardState::Inserted;
}

bool PcscSle4442::verify(const QByteArray &code)
{
    // A code of any other size is refused without sending, so no try is spent.
    return code.size() == 3 && succeeded(transmit(command(0x20, 0, code)));
}

std::optional<QByteArray> PcscSle4442::read(int address, int length)
{
    const auto answer = transmit(command(0xB0, address, {}, length));
    // An answer shorter or longer than asked for counts as a failure.
    if (!succeeded(answer) || answerData(*answer).size() != length)
        return std::nullopt;
    return answerData(*answer);
}

bool PcscSle4442::update(int address, const QByteArray &data)
{
    // The data length goes in a single Lc byte.
    return succeeded(transmit(command(0xD6, address, data)));
}

} // namespace dc::drivers::pcsc

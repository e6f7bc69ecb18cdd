#include "members/drivers/pcsc/PcscSle4442.h"

namespace dc::drivers::pcsc {

namespace {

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

} // namespace

PcscSle4442::PcscSle4442(std::unique_ptr<ApduChannel> channel) : m_channel(std::move(channel)) {}

bool PcscSle4442::open()
{
    return m_channel->readerPresent();
}

void PcscSle4442::close()
{
    m_channel->disconnect();
}

sle4442::CardState PcscSle4442::state()
{
    switch (m_channel->connect()) {
    case ApduChannel::Link::Connected:
        return sle4442::CardState::Inserted;
    case ApduChannel::Link::NoCard:
        return sle4442::CardState::NoCard;
    case ApduChannel::Link::NoReader:
        break;
    }
    return sle4442::CardState::ReaderGone;
}

bool PcscSle4442::verify(const QByteArray &code)
{
    return code.size() == 3 && succeeded(m_channel->transmit(command(0x20, 0, code)));
}

std::optional<QByteArray> PcscSle4442::read(int address, int length)
{
    const auto answer = m_channel->transmit(command(0xB0, address, {}, length));
    if (!succeeded(answer) || answerData(*answer).size() != length) {
        if (!answer)
            m_channel->disconnect();
        return std::nullopt;
    }
    return answerData(*answer);
}

bool PcscSle4442::update(int address, const QByteArray &data)
{
    return succeeded(m_channel->transmit(command(0xD6, address, data)));
}

} // namespace dc::drivers::pcsc

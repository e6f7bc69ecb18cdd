/*
 * Drives an M1 contactless card through an ApduChannel with class-FF storage-card commands.
 * loadKey() only stores key A. request() reconnects, reads the UID and returns it as a serial
 * number. authenticate() loads the stored key into the reader and then authenticates one block,
 * after which readBlock() and writeBlock() move 16 bytes. failure() turns an answer that never
 * came into no card or reader gone, depending on whether the reader is still there.
 */
#include "members/drivers/pcsc/PcscM1.h"

namespace dc::drivers::pcsc {

namespace {

// Each value is cut to its low byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (const int v : values)
        b.append(char(v));
    return b;
}

} // namespace

PcscM1::PcscM1(std::unique_ptr<ApduChannel> channel) : m_channel(std::move(channel)) {}

int PcscM1::open()
{
    // Only the reader's presence is checked; the card is connected in request().
    return m_channel->readerPresent() ? m1::code::Ok : m1::code::OpenFailed;
}

void PcscM1::close()
{
    m_channel->disconnect();
}

int PcscM1::failure(const std::optional<QByteArray> &answer, int cardCode)
{
    if (answer)
        return cardCode;
    // Nothing came back: the card left, or the reader did.
    return m_channel->readerPresent() ? m1::code::NoCard : m1::code::ReaderGone;
}

int PcscM1::loadKey(const QByteArray &keyA)
{
    // The key is loaded when a card is there to talk through.
    if (keyA.size() != 6)
        return m1::code::KeyRefused;
    // Nothing is sent yet; authenticate() loads the key before each authentication.
    m_key = keyA;
    return m1::code::Ok;
}

int PcscM1::request(quint32 &serial)
{
    // Dropping the connection first forces a fresh connect, so a card newly put on the field is
    // the one seen.
    m_channel->disconnect();
    switch (m_channel->connect()) {
    case ApduChannel::Link::NoCard:
        return m1::code::NoCard;
    case ApduChannel::Link::NoReader:
        return m1::code::ReaderGone;
    case ApduChannel::Link::Connected:
        break;
    }
    const auto answer = m_channel->transmit(bytes({0xFF, 0xCA, 0x00, 0x00, 0x00}));
    if (!succeeded(answer))
        return failure(answer, m1::code::NoCard);
    const QByteArray uid = answerData(*answer);
    if (uid.size() < 4)
        return m1::code::NoCard;
    // The first four UID bytes form a little-endian number: 01 02 03 04 gives 0x04030201. Any
    // later bytes of a longer UID are ignored.
    serial = quint32(quint8(uid[0])) | quint32(quint8(uid[1])) << 8 | quint32(quint8(uid[2])) << 16
             | quint32(quint8(uid[3])) << 24;
    return m1::code::Ok;
}

int PcscM1::authenticate(int block)
{
    // The key goes to volatile slot 0 before each authentication, since the reader holds it only
    // there.
    const auto loaded = m_channel->transmit(bytes({0xFF, 0x82, 0x00, 0x00, 0x06}) + m_key);
    if (!succeeded(loaded))
        return failure(loaded, m1::code::KeyRefused);
    const auto answer =
        m_channel->transmit(bytes({0xFF, 0x86, 0x00, 0x00, 0x05, 0x01, 0x00, block & 0xFF, 0x60, 0x00}));
    return succeeded(answer) ? m1::code::Ok : failure(answer, m1::code::KeyRefused);
}

int PcscM1::readBlock(int block, QByteArray &data)
{
    // The block number is cut to one byte; the answer must carry exactly 16 bytes.
    const auto answer = m_channel->transmit(bytes({0xFF, 0xB0, 0x00, block & 0xFF, 0x10}));
    if (!succeeded(answer) || answerData(*answer).size() != 16)
        return failure(answer, m1::code::ReadFailed);
    data = answerData(*answer);
    return m1::code::Ok;
}

int PcscM1::writeBlock(int block, const QByteArray &data)
{
    if (data.size() != 16)
        return m1::code::WriteFailed;
    const auto answer = m_channel->transmit(bytes({0xFF, 0xD6, 0x00, block & 0xFF, 0x10}) + data);
    return succeeded(answer) ? m1::code::Ok : failure(answer, m1::code::WriteFailed);
}

} // namespace dc::drivers::pcsc

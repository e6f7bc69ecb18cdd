/*
 * Acts as an M1 reader on the simulated field, tracking selection and authentication so that
 * blocks are read or written only after request and an authenticate with the card's key A. Each
 * call enters the field under its name, which may script a failure; request, authenticate,
 * readBlock and writeBlock leave it only when they succeed, while open and loadKey leave either
 * way.
 */
#include "members/drivers/m1/SimulatedM1.h"

namespace dc::drivers::m1 {

SimulatedM1::SimulatedM1(std::shared_ptr<SimulatedCardField> field) : m_field(std::move(field)) {}

int SimulatedM1::enter(const QString &call, int unpluggedCode)
{
    const auto failure = m_field->enter(call);
    // The field is entered first, so the call is still entered, but an unplugged reader answers
    // its code ahead of any scripted failure.
    if (!m_field->plugged())
        return unpluggedCode;
    return failure ? *failure : code::Ok;
}

int SimulatedM1::open()
{
    const int c = enter(QStringLiteral("open"), code::OpenFailed);
    m_field->leave(QStringLiteral("open"));
    return c;
}

void SimulatedM1::close()
{
    m_field->enter(QStringLiteral("close"));
    // Closing drops selection and authentication, so a new request and authenticate are needed.
    m_selected = m_authenticated = false;
}

int SimulatedM1::loadKey(const QByteArray &keyA)
{
    const int c = enter(QStringLiteral("loadKey"));
    if (c == code::Ok)
        m_key = keyA;
    m_field->leave(QStringLiteral("loadKey"));
    return c;
}

int SimulatedM1::request(quint32 &serial)
{
    // Earlier selection is cleared before anything else, so a failed request leaves nothing
    // authenticated.
    m_selected = m_authenticated = false;
    const int c = enter(QStringLiteral("request"));
    if (c != code::Ok)
        return c;
    if (!m_field->card())
        return code::NoCard;
    serial = m_field->card()->serial;
    m_selected = true;
    m_field->leave(QStringLiteral("request"));
    return code::Ok;
}

int SimulatedM1::authenticate(int block)
{
    const int c = enter(QStringLiteral("authenticate"));
    if (c != code::Ok)
        return c;
    if (!m_selected || !m_field->card())
        return code::NoCard;
    // Only blocks 0 to 3 with the loaded key equal to the card's key A pass; anything else is a
    // key refusal.
    if (block < 0 || block > 3 || m_key != m_field->card()->keyA)
        return code::KeyRefused;
    m_authenticated = true;
    m_field->leave(QStringLiteral("authenticate"));
    return code::Ok;
}

int SimulatedM1::readBlock(int block, QByteArray &data)
{
    const int c = enter(QStringLiteral("readBlock"));
    if (c != code::Ok)
        return c;
    if (!m_field->card() || !m_authenticated || block != 1)
        return code::ReadFailed;
    // The card's text as Latin-1, cut to 16 bytes and padded with zero bytes: "12345" reads as 5
    // bytes then 11 zeros.
    const QByteArray text = m_field->card()->data.toLatin1().left(16);
    data = text + QByteArray(16 - text.size(), '\0');
    m_field->leave(QStringLiteral("readBlock"));
    return code::Ok;
}

int SimulatedM1::writeBlock(int block, const QByteArray &data)
{
    const int c = enter(QStringLiteral("writeBlock"));
    if (c != code::Ok)
        return c;
    if (!m_field->card() || !m_authenticated || block != 1 || data.size() != 16)
        return code::WriteFailed;
    // The stored text ends at the first zero byte, or takes all 16 bytes when there is none.
    const int end = int(data.indexOf('\0'));
    m_field->cardForChange()->data = QString::fromLatin1(end < 0 ? data : data.left(end));
    m_field->leave(QStringLiteral("writeBlock"));
    return code::Ok;
}

void SimulatedM1::beep()
{
    m_field->enter(QStringLiteral("beep"));
}

} // namespace dc::drivers::m1

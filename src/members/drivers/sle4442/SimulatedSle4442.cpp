/*
 * Stands in for an SLE4442 reader over a shared SimulatedCardField. Each call enters the field
 * under its name, which may inject a failure. Calls that succeed also leave the field, while
 * failed ones do not. Main memory is built on each read: 256 bytes of FF with the card's text in
 * the 10 bytes from address 32. After a verified code, only a 10-byte update at that address
 * changes the card. m_verified is set by the right code and cleared by close or when no card is
 * found.
 */
#include "members/drivers/sle4442/SimulatedSle4442.h"

namespace dc::drivers::sle4442 {

namespace {

constexpr int kMemorySize = 256;
constexpr int kDataAddress = 32;
constexpr int kDataLength = 10;

} // namespace

SimulatedSle4442::SimulatedSle4442(std::shared_ptr<SimulatedCardField> field) : m_field(std::move(field)) {}

bool SimulatedSle4442::working(const QString &call)
{
    // Entering without leaving: each caller leaves only on success.
    const auto failure = m_field->enter(call);
    return !failure && m_field->plugged();
}

bool SimulatedSle4442::open()
{
    const bool ok = working(QStringLiteral("open"));
    m_field->leave(QStringLiteral("open"));
    return ok;
}

void SimulatedSle4442::close()
{
    m_field->enter(QStringLiteral("close"));
    m_verified = false;
}

CardState SimulatedSle4442::state()
{
    const auto failure = m_field->enter(QStringLiteral("status"));
    // An unplugged reader outranks an injected failure.
    if (!m_field->plugged())
        return CardState::ReaderGone;
    if (failure)
        return CardState::BadlyPlaced;
    if (!m_field->card()) {
        m_verified = false;
        return CardState::NoCard;
    }
    return CardState::Inserted;
}

bool SimulatedSle4442::verify(const QByteArray &code)
{
    if (!working(QStringLiteral("verify")))
        return false;
    SimulatedCard *card = m_field->cardForChange();
    // A card with no tries left refuses without spending more.
    if (!card || card->errorCounter <= 0)
        return false;
    if (code != card->securityCode) {
        --card->errorCounter;
        return false;
    }
    // The right code restores all three tries.
    card->errorCounter = 3;
    m_verified = true;
    m_field->leave(QStringLiteral("verify"));
    return true;
}

QByteArray SimulatedSle4442::memory() const
{
    QByteArray m(kMemorySize, char(0xFF));
    // The card must be present here. For example, the text "123" fills bytes 32 to 34, and bytes
    // 35 to 41 are zero.
    const QByteArray data = m_field->card()->data.toLatin1().left(kDataLength);
    m.replace(kDataAddress, kDataLength, data + QByteArray(kDataLength - data.size(), '\0'));
    return m;
}

std::optional<QByteArray> SimulatedSle4442::read(int address, int length)
{
    // A range that runs past byte 256 is refused.
    if (!working(QStringLiteral("read")) || !m_field->card() || address < 0 || address + length > kMemorySize)
        return std::nullopt;
    const QByteArray bytes = memory().mid(address, length);
    m_field->leave(QStringLiteral("read"));
    return bytes;
}

bool SimulatedSle4442::update(int address, const QByteArray &data)
{
    if (!working(QStringLiteral("update")) || !m_field->card())
        return false;
    // Any other write, or a write before verification, still returns true but changes nothing.
    if (m_verified && address == kDataAddress && data.size() == kDataLength) {
        const int end = int(data.indexOf('\0'));
        // The stored text stops at the first zero byte.
        m_field->cardForChange()->data = QString::fromLatin1(end < 0 ? data : data.left(end));
    }
    m_field->leave(QStringLiteral("update"));
    return true;
}

void SimulatedSle4442::beep()
{
    m_field->enter(QStringLiteral("beep"));
}

} // namespace dc::drivers::sle4442

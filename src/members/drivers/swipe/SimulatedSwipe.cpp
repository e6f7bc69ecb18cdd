/*
 * Stands in for a swipe reader over a shared SimulatedCardField. A card is sent once as a frame
 * made of byte 02, its text and a carriage return. m_swiped remembers the last card sent so it is
 * not repeated, and open() forgets it.
 */
#include "members/drivers/swipe/SimulatedSwipe.h"

namespace dc::drivers::swipe {

SimulatedSwipe::SimulatedSwipe(std::shared_ptr<SimulatedCardField> field) : m_field(std::move(field)) {}

bool SimulatedSwipe::open()
{
    m_swiped.reset();
    return !m_field->enter(QStringLiteral("open")) && m_field->plugged();
}

void SimulatedSwipe::close()
{
    m_field->enter(QStringLiteral("close"));
}

QByteArray SimulatedSwipe::takeBytes(bool &gone)
{
    const auto failure = m_field->enter(QStringLiteral("take"));
    gone = !m_field->plugged();
    const auto &card = m_field->card();
    // Taking the card away does not clear m_swiped, so the same card put back gives nothing until
    // open() runs again.
    if (gone || failure || !card || (m_swiped && m_swiped->data == card->data && m_swiped->serial == card->serial))
        return {};
    m_swiped = card;
    return "\x02" + card->data.toLatin1() + "\r";
}

} // namespace dc::drivers::swipe

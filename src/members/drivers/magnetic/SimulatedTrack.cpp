/*
 * Acts as a track-2 reader/writer on the simulated field, ignoring the time limits: with no card
 * present, reads and writes answer kTimeOut at once.
 */
#include "members/drivers/magnetic/SimulatedTrack.h"

namespace dc::drivers::magnetic {

SimulatedTrack::SimulatedTrack(std::shared_ptr<SimulatedCardField> field, bool sentinel)
    : m_field(std::move(field)), m_sentinel(sentinel)
{
}

bool SimulatedTrack::open()
{
    const bool ok = !m_field->enter(QStringLiteral("open")) && m_field->plugged();
    // The field is left whether or not the open succeeded.
    m_field->leave(QStringLiteral("open"));
    return ok;
}

void SimulatedTrack::close()
{
    m_field->enter(QStringLiteral("close"));
}

int SimulatedTrack::readTrack2(QByteArray &track, int)
{
    // A scripted failure is answered before the card is looked at; the plugged state is not
    // checked here.
    if (const auto failure = m_field->enter(QStringLiteral("read")))
        return *failure;
    if (!m_field->card())
        return kTimeOut;
    // With the sentinel set, card data "123" reads as "123?".
    track = m_field->card()->data.toLatin1() + (m_sentinel ? QByteArray("?") : QByteArray());
    m_field->leave(QStringLiteral("read"));
    return 0;
}

int SimulatedTrack::writeTrack2(const QByteArray &track, int)
{
    if (const auto failure = m_field->enter(QStringLiteral("write")))
        return *failure;
    if (!m_field->card())
        return kTimeOut;
    // The whole track, as Latin-1 text, replaces the card's data.
    m_field->cardForChange()->data = QString::fromLatin1(track);
    m_field->leave(QStringLiteral("write"));
    return 0;
}

void SimulatedTrack::reset()
{
    m_field->enter(QStringLiteral("reset"));
}

} // namespace dc::drivers::magnetic

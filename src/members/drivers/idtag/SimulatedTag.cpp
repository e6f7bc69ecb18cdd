/*
 * Answers the tag-reader calls from the simulated field, giving a scripted failure's code where
 * one is set.
 */
#include "members/drivers/idtag/SimulatedTag.h"

namespace dc::drivers::idtag {

int SimulatedTag::open()
{
    const auto failure = m_field->enter(QStringLiteral("open"));
    // Unplugged gives -1 ahead of any scripted failure.
    return !m_field->plugged() ? -1 : failure ? *failure : 0;
}

int SimulatedTag::readId(QByteArray &number)
{
    if (const auto failure = m_field->enter(QStringLiteral("readId")))
        return *failure;
    // No card answers 1, which TagDriver takes as no read.
    if (!m_field->card())
        return 1;
    number = m_field->card()->data.toLatin1();
    return 0;
}

} // namespace dc::drivers::idtag

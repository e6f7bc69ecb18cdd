/*
 * Serves a fixed person record whose identity number comes from the simulated field's card, so a
 * test picks the number through the card it places.
 */
#include "members/drivers/idcard/SimulatedIdCard.h"

namespace dc::drivers::idcard {

SimulatedIdCard::SimulatedIdCard(std::shared_ptr<SimulatedCardField> field) : m_field(std::move(field))
{
    // Padded with blanks to the reader's fixed widths of 15 and 35 characters.
    person.name = QStringLiteral("张三").leftJustified(15);
    person.sexCode = QStringLiteral("1");
    person.nationCode = QStringLiteral("01");
    person.birthDate = QStringLiteral("19900102");
    person.address = QStringLiteral("北京市东城区示例路1号").leftJustified(35);
}

bool SimulatedIdCard::open()
{
    return !m_field->enter(QStringLiteral("open")) && m_field->plugged();
}

bool SimulatedIdCard::cardPlaced()
{
    // Placed only when the scripted authenticate call does not fail, the reader is plugged and a
    // card is present.
    return !m_field->enter(QStringLiteral("authenticate")) && m_field->plugged() && m_field->card();
}

std::optional<IdentityRecord> SimulatedIdCard::readContent()
{
    if (m_field->enter(QStringLiteral("readContent")) || !m_field->card())
        return std::nullopt;
    // Copied from `person` on each read, so changes to `person` show at the next read.
    IdentityRecord r = person;
    r.idNumber = m_field->card()->data;
    return r;
}

} // namespace dc::drivers::idcard

/*
 * Thin wrappers that hand card write-counter reads and increments to the card records layer on
 * acnRAZCharge; GetWriteCardTimes turns a missing card into 0.
 */
#include "members/cards/WriteCardTimes.h"

#include "core/SqlRoutines.h"
#include "database/members/cards/CardRecords.h"

namespace dc::cards {

std::optional<int> readWriteCardTimes(const QString &cardNumber, int cardSort)
{
    return db::ReadWriteCardTimes(acnRAZCharge(), cardNumber, cardSort);
}

int GetWriteCardTimes(const QString &cardNumber, int cardSort)
{
    return readWriteCardTimes(cardNumber, cardSort).value_or(0);
}

bool IncWriteCardTimes(const QString &cardNumber, int cardSort, std::optional<int> expected)
{
    return db::IncWriteCardTimes(acnRAZCharge(), cardNumber, cardSort, expected);
}

} // namespace dc::cards

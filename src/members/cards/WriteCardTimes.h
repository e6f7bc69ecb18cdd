#pragma once

#include <QString>

#include <optional>

namespace dc::cards {

// The write counter of a card: how often its card data was written.
// nullopt when the sort has no such card (an empty counter counts as 0).
std::optional<int> readWriteCardTimes(const QString &cardNumber, int cardSort);

// The counter, 0 when there is no such card.
int GetWriteCardTimes(const QString &cardNumber, int cardSort);

// Adds 1 to the counter (a member card row is also marked changed). With
// `expected` the counter only moves from that value, so two writes of one
// card never share a count. False when no row changed.
bool IncWriteCardTimes(const QString &cardNumber, int cardSort, std::optional<int> expected = std::nullopt);

} // namespace dc::cards

#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace dc::db {

// Keeps the member's last card swipe (balance and integral as they stand,
// the server's time); one row per member, the card number of the first
// record kept.
void RecordCardSwipe(const QSqlDatabase &db, int memberId);

// The write counter of a card: how often its card data was written.
// nullopt when the sort has no such card (an empty counter counts as 0).
std::optional<int> ReadWriteCardTimes(const QSqlDatabase &db, const QString &cardNumber, int cardSort);

// Adds 1 to the counter (a member card row is also marked changed). With
// `expected` the counter only moves from that value, so two writes of one
// card never share a count. False when no row changed.
bool IncWriteCardTimes(const QSqlDatabase &db, const QString &cardNumber, int cardSort, std::optional<int> expected);

} // namespace dc::db

#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

#include <functional>

namespace dc::deposit {

// Right to take out expired goods.
inline constexpr int kExpiredGoodsRight = 1214;

// Whether moving the line needs the expired-goods right: a line marked
// expired, or one still in deposit whose end date has passed (the marking
// only runs before the board refreshes, so the date decides, not the mark).
bool lineNeedsExpiredRight(int goodsSign, const QDateTime &endDate, const QDateTime &serverNow);

// Whether expired goods may be moved, asking in this order and only as far
// as needed: nothing expired, or a transfer to stock, needs no right; else
// the logged-in staff member's right, else another staff member's.
bool mayMoveExpired(bool anyLineExpired, bool takeOutPage, const std::function<bool()> &holdsRight,
                    const std::function<bool()> &anotherStaffConfirms);

// How a deposit line is coloured in the line lists.
enum class LineShade { Bands, NearEnd, TakenOut, Expired, Removed };
LineShade lineShade(int goodsSign, const QDateTime &endDate, int alarmDays, const QDateTime &serverNow);
QColor shadeBackground(LineShade shade);

// A member's deposit is taken out only against the member card that was
// swiped for it: blank when the rule is off, the deposit has no card, or the
// swiped card is the deposit's; else the refusal to show.
QString memberCardRefusal(int memberPopReadCard, const QString &depositCard, const QString &swipedCard);

} // namespace dc::deposit

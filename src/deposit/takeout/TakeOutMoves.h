#pragma once

#include "deposit/takeout/TakeOutBasket.h"
#include "deposit/takeout/TakeOutServices.h"

namespace dc::deposit {

// What the take-out windows do alike when lines move between their lists;
// refusals are shown to the operator.

// Whether any of the lines needs the expired-goods right at `now`.
bool anyNeedsExpiredRight(const QList<PopLine> &lines, const QDateTime &now);

// Whether expired goods may move, through the services' rights (mayMoveExpired).
bool expiredMoveAllowed(const TakeOutServices &s, bool anyExpired, bool takeOutPage);

// Moves the deposit line at `index` after its state allows it, with the
// quantity the services ask for (none: the whole line).
void moveLineAskingQuantity(TakeOutBasket &basket, int index, const TakeOutServices &s);

// Moves every deposit line whole, showing each distinct refusal once.
void moveAllLines(TakeOutBasket &basket);

} // namespace dc::deposit

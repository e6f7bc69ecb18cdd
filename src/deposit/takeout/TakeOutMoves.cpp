/*
 * Shares the take-out windows' moving steps: whether any line needs the expired-goods right and
 * whether it is granted, moving one line with an asked quantity, and moving all lines, turning
 * refusals into operator messages.
 */
#include "deposit/takeout/TakeOutMoves.h"

#include "core/MessageBox.h"
#include "deposit/takeout/TakeOutRules.h"

namespace dc::deposit {

bool anyNeedsExpiredRight(const QList<PopLine> &lines, const QDateTime &now)
{
    bool anyExpired = false;
    for (const PopLine &l : lines)
        anyExpired = anyExpired || lineNeedsExpiredRight(l.goodsSign, l.endDate, now);
    return anyExpired;
}

bool expiredMoveAllowed(const TakeOutServices &s, bool anyExpired, bool takeOutPage)
{
    // A missing rights callback counts as not holding, or not granting, the right.
    return mayMoveExpired(
        anyExpired, takeOutPage, [&s] { return s.holdsRight && s.holdsRight(kExpiredGoodsRight); },
        [&s] { return s.requireRight && s.requireRight(kExpiredGoodsRight); });
}

void moveLineAskingQuantity(TakeOutBasket &basket, int index, const TakeOutServices &s)
{
    const PopLine line = basket.available()[index];
    if (const MoveResult state = TakeOutBasket::stateCheck(line); state != MoveResult::Moved) {
        const QString message = moveMessage(state, line.goodsName);
        if (!message.isEmpty())
            ShowMsg(message, 1);
        return;
    }
    Fixed2 quantity;
    // A missing or cancelled quantity dialog leaves zero, which move refuses as NoQuantity with no
    // message.
    if (!s.askQuantity || !s.askQuantity(line.goodsName, quantity))
        quantity = Fixed2();
    const MoveResult r = basket.move(index, quantity);
    if (r != MoveResult::Moved && !moveMessage(r, line.goodsName).isEmpty())
        ShowMsg(moveMessage(r, line.goodsName), 1);
}

void moveAllLines(TakeOutBasket &basket)
{
    QStringList shown;
    for (const auto &[line, result] : basket.moveAll()) {
        const QString message = moveMessage(result, line.goodsName);
        // Refusals are shown once per distinct text: a phone refusal on five lines shows once,
        // while taken-out refusals name their goods and so show once per goods name.
        if (!message.isEmpty() && !shown.contains(message)) {
            shown << message;
            ShowMsg(message, 1);
        }
    }
}

} // namespace dc::deposit

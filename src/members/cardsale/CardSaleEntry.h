#pragma once

#include "database/engine/Fixed2.h"

#include <QString>

#include <functional>

namespace dc::members {

// What the card sale dialog opens with.
struct SaleOpening {
    int memberId = 0;
    QString cardNumber;
    int gradeId = 0;
    Fixed2 cardFee;          // the grade's card fee
    Fixed2 minimumRecharge;  // 0 with EnableStorage 1 or a cash balance already at the grade's minimum
    int enableStorage = 0;
};

// Opens the sale dialog modally and returns whether the card was sold.
using SaleDialogOpener = std::function<bool(const SaleOpening &)>;
// The opener SellCardIfNotSold uses: the card sale dialog, unless a test
// puts its own in place.
SaleDialogOpener &saleDialogOpener();

// Every member card identification passes here: true when the card may be
// used as sold (sold before, not a living member card, or sold now); false
// when the operator declined, lacked a right, the card belongs to another
// shop or the sale did not complete.
bool SellCardIfNotSold(const QString &cardNumber);

// False (after telling the operator) while the shop has been out of touch
// with the head office for ShopConnectTimeOut minutes or more; the calling
// operation then ends without a further message.
bool CheckOfflineMemberOperation(int operation, int memberId, int secondMemberId, const QString &text);

// The card tool that writes this member's card on this workstation.
int GetMemberCardToolType(int memberId);

// Wires SellCardIfNotSold into the swipe dialog and card validation.
void installCardSale();

} // namespace dc::members

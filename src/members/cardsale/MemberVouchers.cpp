/*
 * Hands the card sale's two receipts to the shared printing service; only the recharge receipt
 * turns rePrint into a bool, the card receipt passes its ints on unchanged.
 */
#include "members/cardsale/MemberVouchers.h"

#include "core/services/PrintingService.h"

namespace dc::members {

void PrintMemberRechargeVoucher(int cardAccountChangeId, int rePrint)
{
    services::printing().printMemberRechargeBill(cardAccountChangeId, rePrint != 0);
}

void PrintCustomerCardVoucher(int memberId, int rePrint, int renewCard)
{
    services::printing().printCustomerCardBill(memberId, rePrint, renewCard);
}

} // namespace dc::members

#include "members/cardsale/MemberVouchers.h"

#include "core/services/PrintingService.h"

namespace dc::members {

void PrintMemberRechargeVoucher(int cardAccountChangeId, int rePrint)
{
    if (auto *printing = services::printingService())
        printing->printMemberRechargeBill(cardAccountChangeId, rePrint != 0);
}

void PrintCustomerCardVoucher(int memberId, int rePrint, int renewCard)
{
    if (auto *printing = services::printingService())
        printing->printCustomerCardBill(memberId, rePrint, renewCard);
}

} // namespace dc::members

#pragma once

namespace dc::members {

// The recharge receipt of an account movement; rePrint 0 for the first print.
void PrintMemberRechargeVoucher(int cardAccountChangeId, int rePrint);
// The card issue receipt of a member.
void PrintCustomerCardVoucher(int memberId, int rePrint, int renewCard);

} // namespace dc::members

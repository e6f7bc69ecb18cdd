#pragma once

#include "database/engine/Fixed2.h"
#include "database/engine/Procedure.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace dc::db {

// The recharge present rule for a recharge amount: an exact range of the
// grade, else one for every grade (GradeID -999), else the largest threshold
// reached of the grade, else of every grade. A range rule counts once; a
// threshold rule counts as many whole times as its start fits into the
// amount (a start of 0 counts once). A negative amount negates the count.
struct RechargeRule {
    int ruleId = 0;          // 0: no rule
    int multiplier = 0;
    Fixed2 presentRate;      // percent of the recharge credited as present money (FullPresentType 1)
    int presentType = 0;
    Fixed2 favourableMoney;  // present money per count (other FullPresentType)

    // The present money the rule credits for `recharge`.
    Fixed2 presentMoney(Fixed2 recharge) const;
};
RechargeRule chooseRechargeRule(const QSqlDatabase &db, int gradeId, Fixed2 recharge);

// The pay types a sale may use, by their number in the pay-type dictionary.
enum SalePayType {
    PayCash = 0,
    PayStoredValue = 2,
    PayCredit = 3,
    PayAvoid = 5,
    PayAdjust = 6,
    PayCheque = 7,
    PayOther1 = 8,
    PayOther2 = 9,
    PayOther3 = 10,
};

struct SellCardsInput {
    QString staffId;            // the operator
    Fixed2 accountMoney;        // card fee + recharge, as the dialog showed it
    int cardId = 0;             // MemberID
    QString cardNumber;
    int cardType = 1;
    Fixed2 payCash, payCredit, payAvoid, payAdjust, payCZK, payZP, payOther1, payOther2, payOther3;
    QString avoidId, adjustId;  // approvers of the free and adjustment amounts
    QString creditNumber;
    Fixed2 rechargeMoney;
    // Presents as the dialog sends them: values each followed by ",".
    QString wineMaterialIdList, presentNumberList;          // opening presents
    QString fullWineMaterialIdList, fullPresentNumberList;  // recharge presents
    QString ticketIdList, ticketPresentNumberList;
    QString sellCardStaffId;
    QString sellManager;
    int needMemberPresent = 0;  // 0: the opening presents are given
    QString machineIp;
    int applicationTag = 12;
    QString activityId;         // online buy-card activity, empty for none
    // The venue sells cards through online buy-card activities: the card fee
    // and minimum recharge are the activity's, and 0 without one.
    bool onlineSchemes = false;
    // Payment record of a confirmed online payment of other payment 1-3; 0 for none.
    int onlinePayRecordId[3] = {0, 0, 0};
};

// Sells a registered member card in one transaction: refuses a card that is
// not alive or already sold, re-checks the money (pays add up to card fee
// plus recharge, none negative but the adjustment, real money covers the
// recharge, the recharge
// reaches the minimum, approvers hold their flags, the seller is active),
// then marks the card sold with its seller and writes the account movement
// (at the server's time), its payment lines, the presents and the balance.
// Output in_CardAccountChangeID. Refusals have ErrorCode 1.
ProcResult BL_HV_SellCards(const QSqlDatabase &db, const SellCardsInput &in);

// Why a confirmed online payment that a sale holds can no longer pay it (its
// refund requested or done, used by another sale), in the words the sale
// would refuse it with; nothing while it still can.
std::optional<QString> HeldOnlinePaymentUnusable(const QSqlDatabase &db, int alipayInfoId);

} // namespace dc::db

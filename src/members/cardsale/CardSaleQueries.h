#pragma once

#include "database/engine/Fixed2.h"
#include "members/cardsale/CardPresentRules.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The reads of the card sale windows, on the shared connection. Failures
// throw db::SqlFailure.
namespace dc::members {

// The statements of the seller and sales-manager look-ups: the active staff
// with StaffID, StaffName, StaffSpellCode and StaffCard (sellers) or
// StaffCode (sales managers).
const QString &sellerLookupSql();
const QString &salesManagerLookupSql();

// The id of the active staff member called `name` (trimmed); empty for none.
QString activeStaffIdByName(const QString &name);

// The opening presents of a grade, and the goods and tickets of a recharge
// rule, as stored, in the order they were set up.
QList<PresentGoods> gradeOpeningGoods(int gradeId);
QList<PresentGoods> rechargeRuleGoods(int ruleId);
QList<PresentTicket> rechargeRuleTickets(int ruleId);

// The online buy-card activities of a grade that are on, by name.
struct BuyCardChoice {
    QString activityId;
    QString activityName;
};
QList<BuyCardChoice> activeBuyCardActivities(int gradeId);

// What one activity charges and promises; all empty for an unknown one.
struct BuyCardTerms {
    QString awardRemark;
    Fixed2 cardFee;
    Fixed2 recharge;
};
BuyCardTerms buyCardTerms(const QString &activityId);

// How often the member's card was written (as GetSQLInt reads it), and with
// its card number; nullopt for an unknown member.
int memberCardWrites(int memberId);
struct MemberCardWrites {
    QString cardNumber;
    int writes = 0;
};
std::optional<MemberCardWrites> memberCardWriteState(int memberId);

// The sellers' departments that are in use, by id.
struct Department {
    QString id;
    QString name;
};
QList<Department> activeDepartments();

// Whether this workstation has the member card tool set up.
bool hasMachineMemberCardTool(int tool);
// The card's sold sign as stored (1 sold), empty when the card is not in use.
QString cardAcceptMoneySign(const QString &cardNumber);
// The shops an active member card was made in, each trimmed.
QStringList activeCardShops(const QString &cardNumber);
// The name of a shop that members see.
QString visibleShopName(const QString &shopNo);

// An active member card with its grade's terms, for its sale.
struct CardSaleMember {
    int memberId = 0;
    QString cardNumber;
    int gradeId = 0;
    QString shopNo;
    Fixed2 accountCash;
    Fixed2 cardFee;         // the grade's AcceptCardMoney
    Fixed2 rechargeMoney;   // the grade's ReChargeMoney
    int enableStorage = 0;
};
std::optional<CardSaleMember> activeCardSaleMember(const QString &cardNumber);

// The time the venue last reached the head office, as stored.
QString shopLastConnectTime();
// The member's card tool as stored.
int memberCardToolType(int memberId);

} // namespace dc::members

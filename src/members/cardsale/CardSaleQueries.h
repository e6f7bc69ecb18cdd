#pragma once

#include "database/engine/Fixed2.h"
#include "members/cardsale/CardPresentRules.h"

#include <QList>
#include <QString>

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

} // namespace dc::members

#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// The card group's reads.
namespace dc::cards {

// A system parameter's value as stored (empty when there is none).
QString systemParameter(const QString &name);
int systemParameterInt(const QString &name);
// The first card tool this workstation has set up for the card sort; invalid when none.
QVariant firstMachineCardTool(int cardSort);
// How many member-card tools this workstation has (two or more: the
// operator chooses with SelectMultCard on every member-card read).
int memberCardToolCount();
// The member card tools this workstation has set up, in their order.
struct MachineCardTool {
    QString toolId;
    QString name;
    QString keyValue;
    QString remark;
    QString keyName;
};
QList<MachineCardTool> machineMemberCardTools();
// Whether the card tool's cards have their UID checked.
bool cardToolChecksUid(int cardTool);
// The staff member may type card numbers by hand.
bool staffMayTypeCardNumbers(const QString &staffId);

// An active member's card as the grade completion needs it.
struct MemberGradeRow {
    int gradeId = 0;
    QString customerId;
    QString customerName;
};
std::optional<MemberGradeRow> activeMemberGrade(const QString &cardNumber);
// The member id of an active member card not sold yet; invalid when none.
QVariant unsoldMemberId(const QString &cardNumber);
// The card number of the active member with the customer id (empty when none).
QString activeCardNumOfCustomer(const QString &customerId);
// The member's card number and card UID.
QString memberCardNum(int memberId);
QString memberCardNumUid(int memberId);
QString memberCustomerId(int memberId);

} // namespace dc::cards

#pragma once

#include "deposit/registration/RegisterRegisterLogic.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The registration group's reads: the statements its windows and rules run
// or hand to their lookups.
namespace dc::deposit {

// Cabinets in use for deposits, for a cabinet lookup.
QString openCabinetLookupSql();

namespace UnitRegisterSelect {

// The detail types offered for a whole (false) or part (true) bottle.
QString detailTypeSql(bool partBottle);

} // namespace UnitRegisterSelect

namespace RegisterRegister {

// Staff for the handling staff and waiter lookups; the sales managers among them.
QString staffLookupSql();
QString salesManagerLookupSql();
// Rooms open for a deposit, for the room lookup.
QString roomLookupSql();
// The goods categories as the category tree shows them: "(code)name".
QStringList goodsSortCaptions();
// The goods that may be deposited, for the goods list.
QString depositableGoodsSql();
// The member's card tool (5: a visual card).
int memberCardToolType(int memberId);

// The goods' keeping days; 0 when it has none.
int keepDays(int wineMaterialId);

// The active member with the card; memberId 0 when there is none.
FoundMember memberByCard(const QString &cardNum);

// The card of an active member, empty when the member is not one.
QString activeMemberCard(int memberId);

// The deposit order `onlineBillId` (found false when there is none) and its lines.
OnlineOrder onlineOrder(int onlineBillId);
QList<OnlineOrderLine> onlineOrderLines(int onlineBillId);

// The staff member wxOrderServerID names, standing in for an order's missing
// handling staff or waiter: id and name; an empty id when the parameter is blank.
std::pair<QString, QString> onlineOrderServer();

} // namespace RegisterRegister

} // namespace dc::deposit

#pragma once

#include "core/SqlRoutines.h"
#include "database/shared/TextParam.h"

#include <QDateTime>
#include <QString>

namespace dc::deposit {

// The conditions of the online order list. A staff look-up counts when its
// text is not blank, and then filters by the id chosen.
struct OnlineOrderFilter {
    QString voucher;
    QString customerId;
    QString clientName;
    QString phone;
    QString staffText, staffId;
    QString serveManText, serveManId;
    QString salesManagerText, salesManagerId;
    bool byTime = false;
    QDateTime begin;    // to the minute
    QDateTime end;
};

// The deposit orders matching `filter`, by order id. Typed texts match as
// parts of the column, literally (% and _ are no wildcards).
BoundSql onlineOrdersQuery(const OnlineOrderFilter &filter);
// The texts that query searches for, with their columns, for the search's
// edge (blank texts are not searched).
QList<db::OutsideText> onlineOrderSearchTexts(const OnlineOrderFilter &filter);
// The lines of one order.
BoundSql onlineOrderLinesQuery(int onlineBillId);
// 1 when the cabinet can take an online order's goods: it is enabled and
// no line in it holds goods (in deposit or expired); else 0.
BoundSql cabinetTakesOnlineOrderQuery(int cabinetId);

} // namespace dc::deposit

#pragma once

#include "database/deposit/takeout/ConsignationDraw.h"
#include "deposit/takeout/TakeOutBasket.h"

#include <QSqlDatabase>
#include <QString>

namespace dc::deposit {

// Writes the take-out list as the workstation's pending rows (after emptying
// them) and books them as one event. The first refused pending row stops the
// save with its refusal. A failing statement throws db::SqlFailure.
db::ProcResult saveTakeOut(const QSqlDatabase &db, const QList<PopLine> &chosen, const db::POPConsignationDraw &event);

// The event's moment as the take-out voucher wants it: yyyy-MM-dd HH:mm:ss.
QString eventMomentText(const db::ProcResult &saved);

} // namespace dc::deposit

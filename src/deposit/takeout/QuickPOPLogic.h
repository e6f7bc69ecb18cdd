#pragma once

#include "database/engine/Sql.h"
#include "deposit/takeout/TakeOutSearchFilter.h"

#include <QString>

namespace dc::deposit {

// The filters of the quick take-out's line list; blank sets no condition.
struct QuickPOPFilter : TakeOutSearchFilter {
    QString areaId;
    QString cabinetId;
};

db::BoundSql quickPopLinesSql(const QuickPOPFilter &f);

// The boxes offered for an area ("全部" or blank: every enabled box).
db::BoundSql cabinetsOfAreaSql(const QString &areaId);

// The quick take-out's checks before it asks for confirmation; empty when
// it may go on.
QString quickPopRefusal(int chosenCount, const QString &dealerText, const QString &serveManText);

} // namespace dc::deposit

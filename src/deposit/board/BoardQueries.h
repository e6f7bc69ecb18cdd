#pragma once

#include "database/engine/Sql.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

// What the cabinet board and the main window read.
namespace dc::deposit {

// The enabled cabinets by id, `state` and `areaId` -1 meaning no filter.
db::BoundSql boardCabinetsQuery(int state, int areaId);

// Every cabinet area, by id.
db::BoundSql boardAreasQuery();

// The goods a cabinet holds (in deposit or expired), by end date.
db::BoundSql boardCabinetGoodsQuery(int cabinetId);

// The enabled cabinets by id for the board's search: those whose name holds
// `namePart` (taken literally) when given, those in `state` when given.
db::BoundSql boardCabinetSearchQuery(const QSqlDatabase &db, const std::optional<QString> &namePart,
                                     std::optional<int> state);

// A message waiting for the workstation `workstationIp`.
db::BoundSql waitingMessageQuery(const QString &workstationIp);

} // namespace dc::deposit

#pragma once

#include "database/engine/Sql.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace dc::deposit {

// The cabinet areas of the settings window, by name, with their state as
// text (AreaStart: 启用 / 停用).
db::BoundSql settingsAreasQuery();

// The cabinets of the settings window by area and name: all of them, or
// those whose name holds `typed` (taken literally).
db::BoundSql settingsCabinetsQuery();
db::BoundSql settingsCabinetsNamedQuery(const QString &typed);

// The deposit types of the settings window, by id, with their state and
// kind as text (UserType, IsIntType).
db::BoundSql settingsDetailTypesQuery();

// The names of all cabinets.
QSet<QString> cabinetNames(const QSqlDatabase &db);

// The card number of the living member with card `card`; invalid when there
// is none.
QVariant livingMemberCard(const QSqlDatabase &db, const QString &card);

} // namespace dc::deposit

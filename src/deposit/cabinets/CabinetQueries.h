#pragma once

#include "database/engine/Sql.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace dc::deposit {

// The filters of the cabinet window as the operator left them.
struct CabinetLinesFilter {
    int goodsState = 0;      // 0 all in keeping, 1 in deposit, 2 expired
    QString areaId;          // empty: every area
    QString cabinetId;       // empty: every cabinet
    QString telephone;       // as typed
    QString cardNum;         // as typed
};

// The cabinet window's line list for the filters (every value bound).
db::BoundSql cabinetLinesQuery(const CabinetLinesFilter &f);
// The lines the cabinet window opens on: those in keeping of one cabinet; an
// empty or unknown id lists nothing.
db::BoundSql cabinetOpeningLinesQuery(const QString &cabinetId);

// Rows found when the area `areaId` holds any cabinet.
db::BoundSql areaCabinetsQuery(int areaId);
// Rows found when an area is named `name`; the second leaves `areaId` out.
db::BoundSql areaNamedQuery(const QString &name);
db::BoundSql otherAreaNamedQuery(int areaId, const QString &name);
// Rows found when a cabinet is named `name`; the second leaves `cabinetId` out.
db::BoundSql cabinetNamedQuery(const QString &name);
db::BoundSql otherCabinetNamedQuery(int cabinetId, const QString &name);

// The enabled cabinet areas, by id.
db::BoundSql enabledAreasQuery();

// The deposit settings as stored (names and values of the Consignation* and
// OnlineBill* parameters).
db::BoundSql depositParametersQuery();
// The name of the enabled cabinet `cabinetId`.
db::BoundSql enabledCabinetNameQuery(int cabinetId);
// Rows found when the storage unit `storageUnitId` exists.
db::BoundSql storageUnitQuery(int storageUnitId);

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

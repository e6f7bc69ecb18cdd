#pragma once

#include "database/engine/Sql.h"

#include <QString>

#include <optional>

// What the report windows read besides their report procedures.
namespace dc::deposit {

// The name of one storage unit; empty when there is none.
QString storageUnitName(int storageUnitId);

// The goods categories in use.
const QString &goodsSortLookupSql();
// The goods in use (status 0) with their unit.
const QString &goodsInUseLookupSql();
// The goods kept in stock that are not deleted.
const QString &stockGoodsLookupSql();
// The goods not deleted, of one category when `sortId` is given.
db::BoundSql goodsOfSortLookup(std::optional<int> sortId);
// The movement report's goods: every goods item without a category; with
// one, those of the category that are not deleted.
db::BoundSql movementGoodsLookup(std::optional<int> sortId);

} // namespace dc::deposit

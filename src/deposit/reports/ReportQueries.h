#pragma once

#include "core/grid/GridBatchQuery.h"
#include "database/deposit/reports/DepositReports.h"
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

// The statement of goods movements read in batches of `batchSize` rows, in
// its order (a year of a busy venue is too many rows to hold at once).
GridBatchQuery circulationBatches(const db::ConsignCirculateQuery &query, int batchSize = 2000);
// The balance report of the period, the same way. Throws db::SqlFailure.
GridBatchQuery residualBatches(const QDateTime &begin, const QDateTime &end, int batchSize = 2000);

} // namespace dc::deposit

#pragma once

#include "core/grid/GridBatchQuery.h"
#include "database/rooms/payments/PaymentOrders.h"

#include <QSqlDatabase>
#include <QString>

namespace dc::rooms {

// The staff members the payment list's cashier field offers, with the
// columns its drop-down shows.
const QString &paymentListStaffSql();

// The payment list matching `filter`, newest first, read in batches of
// `batchSize` rows: a year of a busy venue is too many rows to hold at once.
GridBatchQuery paymentListBatches(const QSqlDatabase &db, const db::AlipayInfoFilter &filter, int batchSize = 2000);

} // namespace dc::rooms

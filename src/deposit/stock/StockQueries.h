#pragma once

#include "core/SqlRoutines.h"
#include "database/shared/TextParam.h"

#include <QDate>
#include <QString>

namespace dc::deposit {

// The vouchers a batch transfer may take: deposits of `begin` to `end`
// (each at its midnight) that still hold goods, with the one tick of
// BL_TBL_TempCheck; `state` -1 for any line state, else only vouchers with
// a line in it; `voucherPrefix` matched literally at the start.
BoundSql batchVoucherQuery(const QDate &begin, const QDate &end, int state, const QString &voucherPrefix);
// The text that query searches for, with its column, for the search's edge
// (a blank prefix is not searched).
QList<db::OutsideText> batchVoucherSearchTexts(const QString &voucherPrefix);

// The workstation's picked lines.
BoundSql batchPickQuery(const QString &machineIp);

// The deposits not booked into stock whose lines still hold goods.
BoundSql unbookedDepositsQuery();

// The lines of one deposit.
BoundSql depositLinesQuery(const QVariant &consignationId);

// The storage units in use (code, name), by code.
const QString &storageUnitsSql();
// Every storage unit (code, name), in use or not, by code.
const QString &everyStorageUnitSql();

} // namespace dc::deposit

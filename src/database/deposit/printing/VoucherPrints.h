#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace dc::db {

// Counts one more print of the deposit voucher `voucher`.
void CountDepositVoucherPrint(const QSqlDatabase &db, const QString &voucher);

// Counts one more print of each take-out movement in `drawDetailIds`.
void CountTakeOutPrints(const QSqlDatabase &db, const QList<QVariant> &drawDetailIds);

} // namespace dc::db

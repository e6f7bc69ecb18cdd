#pragma once

#include "database/engine/Sql.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace dc::deposit {

// The deposit voucher's datasets: its head, and its lines with what each
// still holds as OperationNumber.
db::BoundSql registerBillBaseQuery(const QString &voucher);
db::BoundSql registerBillLinesQuery(const QString &voucher);

// The take-out voucher's datasets for the event at `moment` on `vouchers`
// (matched whole): one head row per deposit (ConsignationVoucherList carries
// `voucherList` as given), the goods moved on the room bill `outCheckOutId`,
// and what the deposits still hold.
db::BoundSql popBillBaseQuery(const QString &voucherList, const QStringList &vouchers, const QDateTime &moment);
db::BoundSql popBillMovesQuery(const QStringList &vouchers, const QVariant &outCheckOutId, const QDateTime &moment);
db::BoundSql popBillLeftQuery(const QStringList &vouchers);

// The printer type the workstation `machineIp` has registered: none when the
// workstation has no row (its value may be NULL).
std::optional<QVariant> workstationPrinterType(const QSqlDatabase &db, const QString &machineIp);

// The print file of the bill sort `billSort`.
db::BoundSql billFileNameQuery(int billSort);

// The member receipts' datasets: a recharge's payments (type and money,
// none of 0), the goods a member was given and has not taken yet, the goods
// and tickets given with a recharge, the recharge itself, and the two
// account movements of a transfer numbered `voucher`.
db::BoundSql rechargePaymentsQuery(int changeId);
db::BoundSql memberPresentGoodsQuery(int memberId);
db::BoundSql rechargePresentGoodsQuery(int changeId);
db::BoundSql rechargePresentTicketsQuery(int changeId);
db::BoundSql rechargeQuery(int changeId);
db::BoundSql transferMovesQuery(const QString &voucher);

} // namespace dc::deposit

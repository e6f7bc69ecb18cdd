#pragma once

#include "database/engine/Sql.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The print queue of online vouchers: what waits, and the claims that keep
// two workstations from printing the same voucher. A claim holds while its
// time is not older than `claimLimit`.
namespace dc::db {

// The online deposit vouchers of [dayFirst, dayNext) never printed nor
// claimed, of the rooms that name `machineIp`, and of the rooms naming no
// workstation when `unassignedRooms` is 1; by deposit.
BoundSql waitingOnlineDepositsQuery(const QDateTime &dayFirst, const QDateTime &dayNext, const QVariant &claimLimit,
                                    const QString &machineIp, int unassignedRooms);
// The same for online take-outs: (voucher, moment) by moment and voucher.
BoundSql waitingOnlinePopsQuery(const QDateTime &dayFirst, const QDateTime &dayNext, const QVariant &claimLimit,
                                const QString &machineIp, int unassignedRooms);

// Claims the unprinted deposit voucher for `machineIp` at `now`; false when
// it is printed or claimed by a claim still holding.
bool claimDepositPrint(const QSqlDatabase &db, const QString &voucher, const QString &machineIp, const QDateTime &now,
                       const QVariant &claimLimit);
// Gives `machineIp`'s claim of the deposit voucher back.
void releaseDepositPrint(const QSqlDatabase &db, const QString &voucher, const QString &machineIp);

// The same for the take-out of the deposit `voucher` at `moment`.
bool claimPopPrint(const QSqlDatabase &db, const QString &voucher, const QDateTime &moment, const QString &machineIp,
                   const QDateTime &now, const QVariant &claimLimit);
void releasePopPrint(const QSqlDatabase &db, const QString &voucher, const QDateTime &moment,
                     const QString &machineIp);

} // namespace dc::db

#pragma once

#include "database/engine/Procedure.h"
#include "database/deposit/takeout/ConsignationDraw.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace dc::db {

// Stock bookings of deposited goods (BL_TBL_MaterialInOut and its lines).
// Each runs inside the caller's transaction.

// Books a new deposit into the storage unit of the workstation `ip`
// (BL_TBL_MachineUse): the deposit keeps the unit and gets its A document
// with every line. A workstation without a unit leaves the deposit unbooked.
void BookNewDeposit(const QSqlDatabase &db, int consignationId, const QString &ip);
// The same into the storage unit `storageUnitId`, for a deposit not yet
// booked, from the deposit's own moment (a deposit booked when it is made).
void BookDepositInto(const QSqlDatabase &db, int consignationId, int storageUnitId);

// The stock document of one take-out or transfer event of `deposits`: F for the
// movements out of booked deposits; Q for a transfer, out of the deposit's
// unit when the deposit is booked and into the target unit in every case.
// A take-out of unbooked deposits moves no stock and gets no document.
void BookEventStock(const QSqlDatabase &db, int eventId, const QList<int> &deposits, const POPConsignationDraw &event);

// Books every deposit not yet in stock whose lines still hold goods into
// the storage unit `StorageUnitID` (its code as text): one A document each,
// at the server's time, with its lines' balances; the unit becomes the
// deposit's unit from that moment on (the reports keep what happened before
// with no unit). A deposit
// booked meanwhile by another workstation is left as it is. Refused for an
// unknown or stopped unit and when nothing is left to book. Output:
// BookedCount.
ProcResult BL_HV_OldConsignationToStorage(const QSqlDatabase &db, const QString &StorageUnitID);

// The storage unit named by the code `text`, or 0 when it is not a number.
int storageUnitCode(const QString &text);

} // namespace dc::db

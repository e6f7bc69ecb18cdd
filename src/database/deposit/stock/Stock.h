#pragma once

#include "database/engine/Procedure.h"
#include "database/deposit/takeout/ConsignationDraw.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace dc::db {

// Stock bookings of deposited goods (BL_TBL_MaterialInOut and its lines).
// Each runs inside the caller's transaction.

// Books a deposit not yet booked into the storage unit `storageUnitId`,
// from the deposit's own moment (a deposit booked when it is made): the
// deposit keeps the unit and gets its A document with every line.
void BookDepositInto(const QSqlDatabase &db, int consignationId, int storageUnitId);

// A movement whose event has no key yet: an event writes its movements
// with this mark and gives them their key before it commits, so no other
// transaction ever sees the mark.
inline constexpr int kEventBeingBooked = 0;

// The deposits of one event, as read once they are locked.
struct EventDeposits {
    int count = 0;
    int first = 0;            // the lowest id; the only deposit when count is 1
    QList<QVariant> unitsLeft; // the storage units of its booked deposits, each once
};

// Gives the movements marked kEventBeingBooked the key `eventId` and, when
// the event moves stock, its document: F for the movements out of booked
// deposits; Q for a transfer, out of the deposit's unit when the deposit is
// booked and into the target unit in every case. A take-out of unbooked
// deposits moves no stock and gets no document. At most three statements.
void BookEventStock(const QSqlDatabase &db, int eventId, const QDateTime &moment, const EventDeposits &deposits,
                    const POPConsignationDraw &event);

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

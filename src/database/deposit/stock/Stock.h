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

// The key of an event about to be written: the id its first movement is
// then inserted with, so every movement carries the key (and its document)
// from the start and none is updated afterwards.
int ReserveEventKey(const QSqlDatabase &db);

// The deposits of one event, as read once they are locked.
struct EventDeposits {
    int count = 0;
    int first = 0;            // the lowest id; the only deposit when count is 1
    QList<QVariant> unitsLeft; // the storage units of its booked deposits, each once
};

// The stock document of the event `eventId`, written before its movements
// so that they carry it when inserted: F for the movements out of booked
// deposits; Q for a transfer, out of the deposit's unit when the deposit is
// booked and into the target unit in every case. 0 for a take-out of
// unbooked deposits, which moves no stock and gets no document. A movement
// carries the document when the event is a transfer or its deposit is
// booked.
int InsertEventDocument(const QSqlDatabase &db, int eventId, const QDateTime &moment, const EventDeposits &deposits,
                        const POPConsignationDraw &event);

// The document's lines from the event's movements, once they are written:
// out of the units of booked deposits first, then into the target unit of
// a transfer. Nothing when the event has no document.
void InsertEventDocumentLines(const QSqlDatabase &db, int documentId, int eventId, bool transfer);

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

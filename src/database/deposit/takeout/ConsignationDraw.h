#pragma once

#include "database/engine/Fixed2.h"
#include "database/engine/Procedure.h"

#include <QSqlDatabase>
#include <QString>

namespace dc::db {

// The work tables keep each workstation's rows apart by its address, in
// columns of this many characters.
inline constexpr int kWorkstationAddressWidth = 100;

// Adds one pending take-out row for the workstation `ip`: `quantity` of the
// deposit line `consignationDetailId`. Refused (nothing written) for a
// quantity of 0 or less, an unknown line or a blank address. Output:
// TempPopConsignatioID.
ProcResult BL_HV_TempPOPConsignation_Ins(const QSqlDatabase &db, int consignationDetailId, Fixed2 quantity,
                                         const QString &ip);

// Empties the pending take-out rows of the workstation `ip`.
void ClearPendingTakeOut(const QSqlDatabase &db, const QString &ip);

// One take-out (GoodsSign 1) or transfer to stock (GoodsSign 4) event.
struct POPConsignationDraw {
    int CheckOutID = -1;
    QString RoomID;               // blank: no room
    QString POPDealWithPersonID;
    QString POPServeManID;
    QString POPDetail;
    QString OperatorIP;
    int GoodsSign = 1;
    int ToStorageID = 0;          // the storage unit of a transfer
    int isQb = 0;
    QString SellManagerID;
};

// Books the pending rows of `in.OperatorIP` as one event (MoveOutOfPicks).
// Outputs: POPHappenDate (QDateTime), POPEventID (int).
ProcResult BL_HV_POPConsignation_Draw(const QSqlDatabase &db, const POPConsignationDraw &in);

// The work tables where a procedure's picks wait, each workstation's rows
// kept apart by IP: rows of (ConsignationDetailID, OperationNumber).
enum class PickTable { TakeOut, BatchToStock };

// What the caller says when nothing of the workstation is picked, and when
// the storage unit of a transfer is not one in use.
struct PickRefusals {
    QString nothingPicked;
    QString unitRefused;
};

// Books the picks of `in.OperatorIP` in `table` as one event, all or
// nothing, within the caller's transaction, in a fixed number of statements
// however many lines: the lines are locked in key order, so events on the
// same lines queue, and each line's quantity (its picks summed) is checked
// against the line's balance once the lock is had, so no balance ever goes
// below zero whatever other workstations did; a line whose balance reaches 0
// gets the event's state; an emptied cabinet becomes free; the event gets
// its stock document; the picks are emptied. The movements share one moment
// to the second, unique among the movements of the deposits concerned (one
// after their latest when that is not earlier than now), and one event key,
// the first movement's id. Outputs: POPHappenDate (QDateTime), POPEventID (int).
ProcResult MoveOutOfPicks(const QSqlDatabase &db, PickTable table, const POPConsignationDraw &in,
                          const PickRefusals &refusals);

// Whether the storage unit exists and is in use (Status 0).
bool IsStorageUnitInUse(const QSqlDatabase &db, int storageUnitId);

} // namespace dc::db

#pragma once

#include "database/engine/Procedure.h"

#include <QSqlDatabase>
#include <QString>

namespace dc::db {

// What BL_HV_BatchToStock_SaveToTemp does with the workstation's picks.
enum BatchPickSign {
    PickRemoveVoucher = 0,   // the lines of @ConsignationID
    PickAddVoucher = 1,      // the lines of @ConsignationID
    PickAddVouchers = 2,     // the lines of the vouchers of @ConsignationIDList
    PickClear = 3,           // every pick of the workstation
};

// Keeps the workstation's picks of a batch transfer to stock in
// BL_TBL_BatchToStockTemp. Adding a voucher picks each of its lines in
// deposit or expired that still holds goods, with its balance, once however
// often the voucher is added. `ConsignationIDList` holds deposit ids, each
// followed by ","; a list that is not such is refused. A fixed number of
// statements, however many vouchers.
ProcResult BL_HV_BatchToStock_SaveToTemp(const QSqlDatabase &db, const QString &MachineIP, int DealSign,
                                         int ConsignationID, const QString &ConsignationIDList);

struct BatchToStockInput {
    QString MachineIP;
    QString Operator;   // the handling staff member's StaffID
    QString ServerMan;  // the waiter's StaffID
    QString StockID;    // the target storage unit's code
    QString Remark;
};

// Transfers the workstation's picks into the storage unit as one event,
// all or nothing, with the take-out's line moves: each line's pick is
// checked against its balance at that moment, a line reaching 0 is
// transferred (GoodsSign 4), emptied cabinets become free, the event gets
// its stock document and the picks are emptied. Refused for blank staff or
// waiter, an unknown or stopped unit, no pick, or a line that cannot give
// its pick any more (with that line's message).
ProcResult BL_HV_BatchToStock(const QSqlDatabase &db, const BatchToStockInput &in);

} // namespace dc::db

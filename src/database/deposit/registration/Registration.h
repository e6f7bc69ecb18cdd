#pragma once

#include "database/engine/Fixed2.h"
#include "database/engine/Procedure.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace dc::db {

// One pending line of a registration, kept in BL_TBL_TempRegisterConsignation
// under the workstation's IP until BL_HV_Consignation turns it into a line.
struct PendingLine {
    int cabinetId = 0;
    int wineMaterialId = 0;
    Fixed2 quantity;
    QDateTime endDate;
    QString detailType;
    QString detailRemark;
};

// Adds one pending line for `ip`: refused (ErrorCode 1) for a cabinet that
// does not exist or is disabled, goods that do not exist, a quantity of 0 or
// less, or an end date before the server's today. Output
// TempRegisterConsignatioID.
ProcResult BL_HV_TempRegisterConsignationO_Ins(const QSqlDatabase &db, const QString &ip, const PendingLine &line);

// The registration's way: empties the workstation's pending lines and adds
// all of `lines` in one transaction and one INSERT, with the checks of
// BL_HV_TempRegisterConsignationO_Ins. The first refused line stops it and
// nothing is kept (the message names the line, counted from 1).
ProcResult SavePendingLines(const QSqlDatabase &db, const QString &ip, const QList<PendingLine> &lines);

inline constexpr int kVoucherTaken = 999;

// The most one line may hold: what the quantity field of the line dialog
// takes (five digits).
inline constexpr Fixed2 kMaxLineQuantity = Fixed2::fromWhole(99999);

struct ConsignationInput {
    QString ip;
    // A number the operator typed, kept as typed (see BL_HV_Consignation);
    // none: the day's next, settled by the save.
    std::optional<QString> voucher;
    int checkOutId = -1;
    QString clientName;
    QString clientTelephone;  // empty = none
    QString dealWithPerson;
    QString serveManId;
    QString roomId;           // empty = none
    QString detail;
    int memberId = 0;         // 0 = no member
    int clientId = 0;         // member number of the depositor, 0 = none
    int isqb = 0;             // 1 online order
    int onlineBillId = 0;
    QString sureId;           // staff confirming an online order
    QString sellManagerId;
};

// Creates a deposit from the workstation's pending lines, in one transaction:
// the header (its time is the server's clock), one line per pending line,
// the pending lines emptied, the free cabinets used marked in use, the
// deposit booked into the workstation's storage unit when it has one and,
// for an online order, the order confirmed. Refused (nothing written) when
// there is no pending line, a line's cabinet is missing or disabled, a
// quantity is 0 or less, an end date lies before today, the member is not a
// living member or the depositor's member number names someone else, or the
// online order is not pending. The number is settled in the save, once
// every rule has passed, by the statement that writes the deposit: without
// a typed number the day's next (one above the day's highest saved, which
// the day's row of BL_TBL_VoucherDay keeps and which saves take one at a
// time, holding it to their commit); a typed ten-digit number of another
// server day also gets the day's next; any other typed number is kept as
// typed (one of the day's own form raises the day's row to it), and
// ErrorCode 999 answers it when it is taken. Outputs ConsignationVoucher
// (the number saved) and ConsignationID. A refusal for a line also gives
// RefusedLine, its number counted from 1.
ProcResult BL_HV_Consignation(const QSqlDatabase &db, const ConsignationInput &in);

// The registration's way: the deposit of `lines` as BL_HV_Consignation
// makes it from pending lines, with the same rules and outputs, in one
// transaction.
ProcResult RegisterDeposit(const QSqlDatabase &db, const ConsignationInput &in, const QList<PendingLine> &lines);

} // namespace dc::db

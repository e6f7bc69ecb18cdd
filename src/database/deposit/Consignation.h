#pragma once

#include "database/engine/Procedure.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace dc::db {

// Cabinet states, as BL_TBL_ConsignCabinet.CabinetState keeps them.
enum CabinetState { CabinetFree = 1, CabinetInUse = 2, CabinetExpired = 3, CabinetAboutToExpire = 4 };

// Line states, as BL_TBL_Consignation_Detail.GoodsSign keeps them.
enum GoodsSign { GoodsInDeposit = 0, GoodsTakenOut = 1, GoodsExpired = 2, GoodsRemoved = 3, GoodsToStock = 4 };

// Brings the expiry marks up to date against the server's clock:
// lines in deposit past their end date become expired (GoodsSign 2), and
// every cabinet gets its state from the lines it still holds: free when none,
// expired when one is past its end date, about to expire when one ends
// within Consignation_AlarmDate days, else in use. A fixed number of
// statements, whatever the number of cabinets.
ProcResult BL_HV_Consignation_Sign(const QSqlDatabase &db);

// What a board refresh reads first, in one statement: how many cabinets
// are enabled, the server's time and the venue's last expiry marking.
struct BoardRefreshStart {
    int enabledCabinets = 0;
    QDateTime now;
    int markings = 0;       // how many markings the venue has run
    QDateTime lastMarking;  // invalid before the first
    int alarmDays = 0;
    // No marking yet, or the last one a minute or more ago (or ahead of the
    // clock, which was set back).
    bool markingDue() const;
};
BoardRefreshStart ReadBoardRefreshStart(const QSqlDatabase &db);

// The expiry marking of BL_HV_Consignation_Sign for a refresh that found it
// due, unless another workstation has run it since `start` was read: the
// venue marks once a minute, not on every refresh.
ProcResult MarkExpiryWhenDue(const QSqlDatabase &db, const BoardRefreshStart &start);

// The voucher number proposed for a deposit made on `serverDate` (output
// ConsignationVoucher): yymmdd followed by, in four digits, one above the
// highest ten-digit voucher saved that day ("0001" for the first). Only a
// saved deposit uses a number up: a proposal never saved leaves no gap.
// Another save may take the number before this one is saved: a save
// settles its number as it writes the deposit, on the day's row of
// BL_TBL_VoucherDay (BL_HV_Consignation), at least this one. Refused
// (ErrorCode 1) when the day's 9999 numbers are used up. A database failure
// is thrown, for work inside a transaction.
ProcResult ProposeVoucher(const QSqlDatabase &db, const QDate &serverDate);

// The refusal of a number on the day `day` (yymmdd) once its 9999 are used up.
ProcResult VouchersUsedUp(const QString &day);

// The number a window shows as it opens (ProposeVoucher outside a
// transaction): what the deposit will likely be numbered, which its save
// settles afresh. A database failure answers ErrorCode -1.
ProcResult NextConsignationVoucher(const QSqlDatabase &db, const QDate &serverDate);
// The same for the server's current date.
ProcResult NextConsignationVoucher(const QSqlDatabase &db);

} // namespace dc::db

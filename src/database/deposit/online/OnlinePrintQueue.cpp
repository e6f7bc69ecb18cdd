/*
 * Finds the online deposit and take-out vouchers waiting to be printed on a workstation and lets a
 * workstation claim one before printing it, so two workstations do not print the same voucher. A
 * row is waiting while its PrintCount is 0 and its claim is absent or older than claimLimit; the
 * queries and the claim updates share the same unclaimed condition. A claim is written by a
 * conditional UPDATE and reported by its affected row count, and released only by the workstation
 * holding it. Deposits are keyed by voucher and take-outs by voucher and take-out moment.
 */
#include "database/deposit/online/OnlinePrintQueue.h"

namespace dc::db {

namespace {

// The room prints on this workstation when the room names it; a room that
// names none prints on every workstation whose flag allows it.
const QString kThisWorkstationsRooms = QStringLiteral(
    "((COALESCE(r.OnlineConAndPopMachineIP, '') <> '' AND r.OnlineConAndPopMachineIP = ?) "
    "OR (COALESCE(r.OnlineConAndPopMachineIP, '') = '' AND ? = 1))");

// The table alias or name is filled in at each use; with a null claimLimit the comparison is
// unknown, so only rows never claimed pass.
const QString kUnclaimed = QStringLiteral("(%1.PrintClaimTime IS NULL OR %1.PrintClaimTime < ?)");

} // namespace

// The parameters follow the placeholders: the day range, then claimLimit for the unclaimed
// condition, then the address and flag for the room condition.
BoundSql waitingOnlineDepositsQuery(const QDateTime &dayFirst, const QDateTime &dayNext, const QVariant &claimLimit,
                                    const QString &machineIp, int unassignedRooms)
{
    // Only rows whose isqb is above zero (NULL counts as 0) and never printed are listed, inside
    // the half-open day range.
    return {QStringLiteral("SELECT a.ConsignationVoucher FROM BL_TBL_Consignation a "
                           "LEFT JOIN BL_TBL_RoomInfo_Add r ON r.RoomID = a.RoomID "
                           "WHERE a.HappenDate >= ? AND a.HappenDate < ? "
                           "AND COALESCE(a.isqb, 0) > 0 AND COALESCE(a.PrintCount, 0) = 0 AND ")
                + kUnclaimed.arg(QStringLiteral("a")) + QStringLiteral(" AND ") + kThisWorkstationsRooms
                + QStringLiteral(" ORDER BY a.ConsignationID"),
            {dateTimeParam(dayFirst), dateTimeParam(dayNext), claimLimit, machineIp, unassignedRooms}};
}

BoundSql waitingOnlinePopsQuery(const QDateTime &dayFirst, const QDateTime &dayNext, const QVariant &claimLimit,
                                const QString &machineIp, int unassignedRooms)
{
    // DISTINCT collapses several taken-out lines of one deposit at the same moment into one
    // voucher to print; only lines with GoodsSign 1 count.
    return {QStringLiteral("SELECT DISTINCT b.ConsignationVoucher, a.POPHappenDate FROM BL_TBL_Draw_Detail a "
                           "JOIN BL_TBL_Consignation b ON b.ConsignationID = a.ConsignationID "
                           "LEFT JOIN BL_TBL_RoomInfo_Add r ON r.RoomID = a.RoomID "
                           "WHERE a.POPHappenDate >= ? AND a.POPHappenDate < ? "
                           "AND a.PrintCount = 0 AND COALESCE(a.isqb, 0) > 0 AND a.GoodsSign = 1 AND ")
                + kUnclaimed.arg(QStringLiteral("a")) + QStringLiteral(" AND ") + kThisWorkstationsRooms
                + QStringLiteral(" ORDER BY a.POPHappenDate, b.ConsignationVoucher"),
            {dateTimeParam(dayFirst), dateTimeParam(dayNext), claimLimit, machineIp, unassignedRooms}};
}

bool claimDepositPrint(const QSqlDatabase &db, const QString &voucher, const QString &machineIp, const QDateTime &now,
                       const QVariant &claimLimit)
{
    // The printed and unclaimed tests sit in the UPDATE itself, so the claim is decided by the
    // write and not by an earlier read.
    QSqlQuery u = exec(db,
                       QStringLiteral("UPDATE BL_TBL_Consignation SET PrintClaimIP = ?, PrintClaimTime = ? "
                                      "WHERE ConsignationVoucher = ? AND COALESCE(PrintCount, 0) = 0 AND ")
                           + kUnclaimed.arg(QStringLiteral("BL_TBL_Consignation")),
                       {machineIp, dateTimeParam(now), voucher, claimLimit});
    // A voucher that matches no row, or is printed or held by a live claim, changes nothing and
    // gives false.
    return u.numRowsAffected() > 0;
}

void releaseDepositPrint(const QSqlDatabase &db, const QString &voucher, const QString &machineIp)
{
    // Clears the claim only while this workstation holds it; a claim another workstation has taken
    // over since is kept.
    exec(db,
         QStringLiteral("UPDATE BL_TBL_Consignation SET PrintClaimIP = NULL, PrintClaimTime = NULL "
                        "WHERE ConsignationVoucher = ? AND PrintClaimIP = ?"),
         {voucher, machineIp});
}

bool claimPopPrint(const QSqlDatabase &db, const QString &voucher, const QDateTime &moment, const QString &machineIp,
                   const QDateTime &now, const QVariant &claimLimit)
{
    // Every matching line of the deposit at that moment is claimed together; true when at least
    // one line was.
    QSqlQuery u = exec(db,
                       QStringLiteral("UPDATE BL_TBL_Draw_Detail SET PrintClaimIP = ?, PrintClaimTime = ? "
                                      "WHERE ConsignationID = (SELECT ConsignationID FROM BL_TBL_Consignation "
                                      "WHERE ConsignationVoucher = ?) AND POPHappenDate = ? AND GoodsSign = 1 "
                                      "AND PrintCount = 0 AND COALESCE(isqb, 0) > 0 AND ")
                           + kUnclaimed.arg(QStringLiteral("BL_TBL_Draw_Detail")),
                       {machineIp, dateTimeParam(now), voucher, dateTimeParam(moment), claimLimit});
    return u.numRowsAffected() > 0;
}

void releasePopPrint(const QSqlDatabase &db, const QString &voucher, const QDateTime &moment,
                     const QString &machineIp)
{
    // As for deposits, only this workstation's own claim on those lines is cleared.
    exec(db,
         QStringLiteral("UPDATE BL_TBL_Draw_Detail SET PrintClaimIP = NULL, PrintClaimTime = NULL "
                        "WHERE ConsignationID = (SELECT ConsignationID FROM BL_TBL_Consignation "
                        "WHERE ConsignationVoucher = ?) AND POPHappenDate = ? AND PrintClaimIP = ?"),
         {voucher, dateTimeParam(moment), machineIp});
}

} // namespace dc::db

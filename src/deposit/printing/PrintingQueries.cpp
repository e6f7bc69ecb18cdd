/*
 * Builds the parameterised SQL for the deposit and member bills, each as query text paired with
 * its argument list. Only workstationPrinterType executes anything itself. A variable-length
 * voucher list expands to the same number of placeholders, so every voucher stays a bound
 * argument. The argument order must follow the order of the placeholders in the text.
 */
#include "deposit/printing/PrintingQueries.h"

namespace dc::deposit {

namespace {

// Each string becomes one QVariant and the order is kept, so the list lines up with the
// placeholders.
QVariantList asArgs(const QStringList &values)
{
    QVariantList out;
    for (const QString &v : values)
        out << v;
    return out;
}

} // namespace

db::BoundSql registerBillBaseQuery(const QString &voucher)
{
    return {QStringLiteral("SELECT * FROM BL_V_CabinetBill WHERE ConsignationVoucher = ?"), {voucher}};
}

db::BoundSql registerBillLinesQuery(const QString &voucher)
{
    // The remaining balance is aliased as OperationNumber, which is also the quantity column name
    // in the take-out queries.
    return {QStringLiteral("SELECT v.*, v.BalanceNumber AS OperationNumber FROM BL_V_DrawInfo v "
                           "WHERE v.ConsignationVoucher = ? ORDER BY v.ConsignationDetailID"),
            {voucher}};
}

db::BoundSql popBillBaseQuery(const QString &voucherList, const QStringList &vouchers, const QDateTime &moment)
{
    // The arguments follow the text's order: the list text for the CAST, then one per voucher for
    // IN, then the moment. For vouchers {A, B} the arguments are list, A, B, moment, and %1
    // becomes two placeholders.
    QVariantList args{voucherList};
    args << asArgs(vouchers) << db::dateTimeParam(moment);
    // The CAST echoes the caller's voucher list text as a column on every row, capped at 400
    // characters. A row counts as online when isqb is 1; a NULL or any other value counts as
    // local.
    return {QStringLiteral(
                "SELECT DISTINCT c.ConsignationID, CAST(? AS VARCHAR(400)) AS ConsignationVoucherList, "
                "c.ConsignationVoucher, COALESCE(d.OutCheckOutID, 0) AS OutCheckOutID, "
                "(SELECT r.RoomName FROM RAZ_TBL_Room r WHERE r.RoomID = d.RoomID) AS RoomName, "
                "(SELECT s.StaffName FROM RAZ_TBL_Staff s WHERE s.StaffID = d.POPDealWithPersonID) AS POPDealWithPersonName, "
                "(SELECT s.StaffName FROM RAZ_TBL_Staff s WHERE s.StaffID = d.POPServeManID) AS POPServeManName, "
                "d.POPHappenDate, d.POPDetail, c.HappenDate AS ConsignationDateTime, "
                "CASE WHEN COALESCE(d.isqb, 0) = 1 THEN '线上' ELSE '本地' END AS PopTypeName "
                "FROM BL_TBL_Draw_Detail d JOIN BL_TBL_Consignation c ON c.ConsignationID = d.ConsignationID "
                "WHERE c.ConsignationVoucher IN (%1) AND d.POPHappenDate = ? ORDER BY c.ConsignationVoucher")
                .arg(db::placeholders(vouchers.size())),
            args};
}

db::BoundSql popBillMovesQuery(const QStringList &vouchers, const QVariant &outCheckOutId, const QDateTime &moment)
{
    QVariantList args = asArgs(vouchers);
    // The outCheckOutId is compared against COALESCE(d.OutCheckOutID, 0), so passing 0 selects
    // draws without a check-out. This matches how popBillBaseQuery reports OutCheckOutID.
    args << outCheckOutId << db::dateTimeParam(moment);
    // Draws with GoodsSign 4 get a different type label from every other draw. Unmatched cabinet,
    // detail or material rows leave their columns NULL instead of dropping the draw.
    return {QStringLiteral("SELECT d.DrawDetailID, "
                           "CASE WHEN d.GoodsSign = 4 THEN '[转入库]' ELSE '[支取]' END AS type, "
                           "m.MaterName AS WineMaterialName, c.ConsignationVoucher, cab.CabinetName, d.OperationNumber, "
                           "v.DetailType, v.DetailRemark, v.EndDate, m.MaterialUnit "
                           "FROM BL_TBL_Draw_Detail d "
                           "JOIN BL_TBL_Consignation c ON c.ConsignationID = d.ConsignationID "
                           "LEFT JOIN BL_V_Cabinet cab ON cab.CabinetID = d.CabinetID "
                           "LEFT JOIN BL_V_DrawInfo v ON v.ConsignationDetailID = d.ConsignationDetailID "
                           "LEFT JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = d.WineMaterialID "
                           "WHERE c.ConsignationVoucher IN (%1) AND COALESCE(d.OutCheckOutID, 0) = ? "
                           "AND d.POPHappenDate = ? ORDER BY d.DrawDetailID")
                .arg(db::placeholders(vouchers.size())),
            args};
}

db::BoundSql popBillLeftQuery(const QStringList &vouchers)
{
    // A DrawDetailID of -1 and the fixed type label mark these rows as leftover balances rather
    // than draws.
    return {QStringLiteral("SELECT -1 AS DrawDetailID, '[剩余]' AS type, v.*, "
                           "v.BalanceNumber AS OperationNumber FROM BL_V_DrawInfo v "
                           "WHERE v.ConsignationVoucher IN (%1) "
                           "ORDER BY v.ConsignationVoucher, v.ConsignationDetailID")
                .arg(db::placeholders(vouchers.size())),
            asArgs(vouchers)};
}

std::optional<QVariant> workstationPrinterType(const QSqlDatabase &db, const QString &machineIp)
{
    // This runs at once on the given connection. No matching row gives nullopt, which tells an
    // unregistered workstation apart from one whose PrinterType is stored NULL.
    QSqlQuery q = db::exec(db, QStringLiteral("SELECT PrinterType FROM BL_TBL_MachineUse WHERE MachineIP = ?"), {machineIp});
    if (!q.next())
        return std::nullopt;
    return q.value(0);
}

db::BoundSql billFileNameQuery(int billSort)
{
    // There is no ORDER BY, so when a sort is bound to several templates the order of the returned
    // rows is not fixed.
    return {QStringLiteral("SELECT b.BillFileName FROM BL_TBL_BillApply a "
                           "JOIN BL_TBL_BillList b ON a.BillID = b.BillID "
                           "WHERE a.BillSortID = ?"),
            {billSort}};
}

db::BoundSql rechargePaymentsQuery(int changeId)
{
    // Payment lines with zero money are left out.
    return {QStringLiteral("SELECT PaymentType, PaymentMoney FROM BL_TBL_MemberCreditPayment "
                           "WHERE PaymentMoney <> 0 AND CardAccountChangeID = ? ORDER BY MemberCreditPaymentID"),
            {changeId}};
}

db::BoundSql memberPresentGoodsQuery(int memberId)
{
    // Only goods with presents still left appear, and PresentNumber reports the remainder. For
    // example, 5 presented and 2 taken gives 3. Dates is a constant text column.
    return {QStringLiteral("SELECT b.MaterName, b.MaterialUnit, (a.PresentNumber - a.PopNumber) AS PresentNumber, "
                           "'不限制' AS Dates FROM BL_TBL_MemberPresentWine a "
                           "JOIN BL_TBL_MaterialCode b ON a.WineMaterialID = b.WineMaterialID "
                           "WHERE a.MemberID = ? AND a.PresentNumber > a.PopNumber "
                           "ORDER BY a.MemberPresentWineID"),
            {memberId}};
}

db::BoundSql rechargePresentGoodsQuery(int changeId)
{
    // Only detail rows of type 1 whose HappenVoucherID equals the change id are listed.
    return {QStringLiteral("SELECT b.MaterName, b.MaterialUnit, a.WineNumber AS PresentNumber "
                           "FROM BL_TBL_MemberPresentWine_Detail a "
                           "JOIN BL_TBL_MaterialCode b ON a.WineMaterialID = b.WineMaterialID "
                           "WHERE a.DetailType = 1 AND a.HappenVoucherID = ? ORDER BY a.MemberPresentWineDetailID"),
            {changeId}};
}

db::BoundSql rechargePresentTicketsQuery(int changeId)
{
    return {QStringLiteral("SELECT b.Name, a.TicketNumber AS PresentNumber "
                           "FROM BL_TBL_MemberPresentTicket_Detail a "
                           "JOIN bl_tbl_carolticket b ON a.CarolTicketID = b.CarolTicketID "
                           "WHERE a.HappenVoucherID = ? ORDER BY a.MemberPresentTicketDetailID"),
            {changeId}};
}

db::BoundSql rechargeQuery(int changeId)
{
    // The before-balances are worked out from the after-balances: a balance of 300 after a
    // recharge of 100 gives 200 before. The inner joins mean a change whose customer or grade is
    // missing returns no row. The staff and shop joins are outer joins, so those columns may be
    // NULL.
    return {QStringLiteral("SELECT a.HappenVoucher, a.MemberID, d.GradeName, b.CardNum, b.CustomerName, a.CardAccountMoney, "
                           "a.CardAccountBalance, a.CardAccountBalance - a.CardAccountMoney AS CardAccountBalanceBefore, "
                           "a.HappenIntegral, a.IntegralBalance, a.IntegralBalance - a.HappenIntegral AS IntegralBalanceBefore, "
                           "a.CashHappenMoney, a.PresentHappenMoney, a.HappenDate, c.StaffName AS OperatorName, "
                           "e.ShopName, a.IntegralRemark "
                           "FROM BL_TBL_CardAccountChange a "
                           "JOIN RAZ_TBL_Customer b ON a.CardAccountID = b.MemberAccountID "
                           "JOIN BL_TBL_MemberGrade d ON b.GradeID = d.GradeID "
                           "LEFT JOIN RAZ_TBL_STAFF c ON a.DealWithPerson = c.StaffID "
                           "LEFT JOIN BL_TBL_CatenationShop e ON e.ShopNo = b.ShopNo "
                           "WHERE a.CardAccountChangeID = ?"),
            {changeId}};
}

db::BoundSql transferMovesQuery(const QString &voucher)
{
    // Returns every account change that shares the voucher, in change-id order.
    // MemberAccountBalance comes from the customer row, not from each change.
    return {QStringLiteral("SELECT a.HappenVoucher, a.MemberID, b.CardNum, b.CustomerName, d.GradeName, "
                           "a.CardAccountMoney, a.HappenIntegral, c.StaffName AS OperatorName, b.MemberAccountBalance "
                           "FROM BL_TBL_CardAccountChange a "
                           "JOIN RAZ_TBL_Customer b ON a.CardAccountID = b.MemberAccountID "
                           "LEFT JOIN RAZ_TBL_STAFF c ON a.DealWithPerson = c.StaffID "
                           "JOIN BL_TBL_MemberGrade d ON b.GradeID = d.GradeID "
                           "WHERE a.HappenVoucher = ? ORDER BY a.CardAccountChangeID"),
            {voucher}};
}

} // namespace dc::deposit

#include "deposit/printing/PrintingQueries.h"

namespace dc::deposit {

namespace {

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
    return {QStringLiteral("SELECT v.*, v.BalanceNumber AS OperationNumber FROM BL_V_DrawInfo v "
                           "WHERE v.ConsignationVoucher = ? ORDER BY v.ConsignationDetailID"),
            {voucher}};
}

db::BoundSql popBillBaseQuery(const QString &voucherList, const QStringList &vouchers, const QDateTime &moment)
{
    QVariantList args{voucherList};
    args << asArgs(vouchers) << db::dateTimeParam(moment);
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
    args << outCheckOutId << db::dateTimeParam(moment);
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
    return {QStringLiteral("SELECT -1 AS DrawDetailID, '[剩余]' AS type, v.*, "
                           "v.BalanceNumber AS OperationNumber FROM BL_V_DrawInfo v "
                           "WHERE v.ConsignationVoucher IN (%1) "
                           "ORDER BY v.ConsignationVoucher, v.ConsignationDetailID")
                .arg(db::placeholders(vouchers.size())),
            asArgs(vouchers)};
}

std::optional<QVariant> workstationPrinterType(const QSqlDatabase &db, const QString &machineIp)
{
    QSqlQuery q = db::exec(db, QStringLiteral("SELECT PrinterType FROM BL_TBL_MachineUse WHERE MachineIP = ?"), {machineIp});
    if (!q.next())
        return std::nullopt;
    return q.value(0);
}

} // namespace dc::deposit

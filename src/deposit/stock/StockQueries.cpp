/*
 * Builds the SQL and bound arguments read by the stock windows: the batch-transfer voucher search
 * and its picked lines, deposits not yet booked into stock with their lines, and the storage-unit
 * lists. Each function only composes text and arguments and runs nothing. Optional filters are
 * appended only when given, and each appended '?' is matched by one pushed argument, in order.
 */
#include "deposit/stock/StockQueries.h"

#include "database/engine/Sql.h"
#include "core/SqlRoutines.h"
#include "database/engine/Dialect.h"

namespace dc::deposit {

BoundSql batchVoucherQuery(const QDate &begin, const QDate &end, int state, const QString &voucherPrefix)
{
    BoundSql q{QStringLiteral("SELECT c.Rec AS IsSelect, ConsignationID, ConsignationVoucher, HappenDate, ClientName, Detail "
                              "FROM BL_V_CanPOPCabinetBill a, BL_TBL_TempCheck c "
                              "WHERE HappenDate >= ? AND HappenDate <= ?"),
               {db::dateTimeParam(begin.startOfDay()), db::dateTimeParam(end.startOfDay())}};
    // A negative state, such as -1, adds no line filter. 0 or above keeps only vouchers with at
    // least one line whose GoodsSign equals it.
    if (state >= 0) {
        q.sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM BL_TBL_Consignation_Detail b "
                                "WHERE b.ConsignationID = a.ConsignationID AND b.GoodsSign = ?)");
        q.args << state;
    }
    // A blank or whitespace-only prefix adds no filter. Otherwise the pattern is built from the
    // prefix as typed, untrimmed, with the LIKE text taken from the charge connection's dialect.
    if (!voucherPrefix.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" AND ") + db::dialect(acnRAZCharge()).likeText(QStringLiteral("ConsignationVoucher"));
        q.args << db::likeStartsWith(voucherPrefix);
    }
    q.sql += QStringLiteral(" ORDER BY HappenDate, ConsignationVoucher");
    return q;
}

// Follows the same blank-prefix rule as batchVoucherQuery, so the two agree on whether the prefix
// was searched.
QList<db::OutsideText> batchVoucherSearchTexts(const QString &voucherPrefix)
{
    if (voucherPrefix.trimmed().isEmpty())
        return {};
    return {{QStringLiteral("寄存单号"), voucherPrefix, 10}};
}

// Picked lines are stored per workstation, keyed by IP. They are ordered by voucher, then line id,
// so each voucher's lines stay together.
BoundSql batchPickQuery(const QString &machineIp)
{
    return {QStringLiteral("SELECT d.MaterName, d.MaterialUnit, a.OperationNumber, c.ConsignationVoucher, b.EndDate "
                           "FROM BL_TBL_BatchToStockTemp a "
                           "JOIN BL_TBL_Consignation_Detail b ON a.ConsignationDetailID = b.ConsignationDetailID "
                           "JOIN BL_TBL_Consignation c ON b.ConsignationID = c.ConsignationID "
                           "JOIN BL_TBL_MaterialCode d ON b.WineMaterialID = d.WineMaterialID "
                           "WHERE a.IP = ? ORDER BY c.ConsignationVoucher, a.ConsignationDetailID"),
            {machineIp}};
}

// A line still holds goods when its GoodsSign is 0 or 2 and its operation, draw and store numbers
// sum above zero. For example, 0+0+0 drops the line. This query takes no arguments.
BoundSql unbookedDepositsQuery()
{
    return {QStringLiteral("SELECT * FROM BL_V_CabinetBill a WHERE a.MaterialInOutID IS NULL "
                           "AND EXISTS (SELECT 1 FROM BL_TBL_Consignation_Detail b "
                           "WHERE a.ConsignationID = b.ConsignationID AND b.GoodsSign IN (0, 2) "
                           "AND (b.OperationNumber + b.DrawNumber + b.StoreNumber) > 0) "
                           "ORDER BY a.HappenDate, a.ConsignationVoucher"),
            {}};
}

// toInt turns a null or non-numeric id into 0, so such input binds 0 rather than failing.
BoundSql depositLinesQuery(const QVariant &consignationId)
{
    return {QStringLiteral("SELECT * FROM BL_V_DrawInfo WHERE ConsignationID = ? ORDER BY ConsignationDetailID"),
            {consignationId.toInt()}};
}

// The text is built once, on the first call, and returned by reference. Only units with Status 0
// are listed.
const QString &storageUnitsSql()
{
    static const QString sql
        = QStringLiteral("SELECT StorageUnitId, StorageName FROM BL_TBL_StorageUnit WHERE Status = 0 ORDER BY StorageUnitId");
    return sql;
}

const QString &everyStorageUnitSql()
{
    static const QString sql =
        QStringLiteral("SELECT StorageUnitId, StorageName FROM BL_TBL_StorageUnit ORDER BY StorageUnitId");
    return sql;
}

} // namespace dc::deposit

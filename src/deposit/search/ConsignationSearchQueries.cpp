#include "deposit/search/ConsignationSearchQueries.h"

#include "database/engine/Sql.h"
#include "deposit/SearchConditions.h"

namespace dc::deposit {

namespace {

// The goods rows by voucher, a line's balance row first, then its movements
// as they were recorded (RowKind and SourceRowID are the view's own key).
const QStringList kGoodsOrder{QStringLiteral("ConsignationVoucher"), QStringLiteral("ConsignationDetailID"),
                              QStringLiteral("RowKind"), QStringLiteral("SourceRowID")};

// The keys `column` of `table` holds that name no staff member, read along
// the column's index one key at a time (a handful of look-ups, not a scan).
BoundSql keysNamingNoStaff(const QString &table, const QString &column)
{
    return {QStringLiteral("WITH RECURSIVE held(k) AS (SELECT MIN(%2) FROM %1 UNION ALL "
                           "SELECT (SELECT MIN(%2) FROM %1 WHERE %2 > held.k) FROM held WHERE held.k IS NOT NULL) "
                           "SELECT k FROM held WHERE k IS NOT NULL "
                           "AND NOT EXISTS (SELECT 1 FROM RAZ_TBL_STAFF s WHERE s.StaffID = held.k)")
                .arg(table, column),
            {}};
}

BoundSql ordered(BoundSql rows, const QStringList &fields)
{
    rows.sql += QStringLiteral(" ORDER BY ") + fields.join(QStringLiteral(", "));
    return rows;
}

// The conditions of both pages on the deposit, in the views' column names.
void addDepositConditions(SearchConditions &c, const DepositorFilter &f)
{
    c.contains("ClientName", f.clientName);
    c.chosen("DealWithPerson", f.staff);
    c.chosen("ServeManID", f.serveMan);
    c.chosen("SellManagerID", f.salesManager);
    c.contains("ClientTelephone", f.phone);
    c.within("HappenDate", f.depositTime);
    c.equals("StorageUnitID", f.storageUnit);
    c.equals("isqb", f.source, kAnySource);
}

BoundSql voucherRows(const VoucherSearchFilter &f)
{
    db::requireOutsideText(voucherSearchTexts(f));
    SearchConditions c;
    c.contains("ConsignationVoucher", f.voucher);
    c.contains("CardNum", f.cardNum);
    addDepositConditions(c, f);

    // One subquery for every movement condition: they hold for one movement.
    SearchConditions m;
    m.chosen("w.POPDealWithPersonID", f.popStaff);
    m.chosen("w.POPServeManID", f.popServeMan);
    m.within("w.POPHappenDate", f.popTime);
    m.equals("COALESCE(w.isqb, 0)", f.popSource, kAnySource);

    BoundSql q{QStringLiteral("SELECT * FROM BL_V_CabinetBill WHERE 1 = 1") + c.sql(), c.args()};
    if (!m.isEmpty()) {
        q.sql += QStringLiteral(" AND ConsignationID IN (SELECT w.ConsignationID FROM BL_TBL_Draw_Detail w WHERE 1 = 1")
                 + m.sql() + QLatin1Char(')');
        q.args += m.args();
    }
    return q;
}

// The rows of `view` (BL_V_DetailInfo or one of its two arms) matching `f`.
BoundSql goodsRows(const GoodsSearchFilter &f, const QString &view = QStringLiteral("BL_V_DetailInfo"))
{
    db::requireOutsideText(goodsSearchTexts(f));
    SearchConditions c;
    c.contains("WineMaterialName", f.goodsName);
    addDepositConditions(c, f);
    c.chosen("POPDealWithPersonID", f.popStaff);
    c.chosen("POPServeManID", f.popServeMan);
    c.equals("GoodsSign", f.state, kAnyState);
    c.within("POPHappenDate", f.popTime);
    c.equals("ToStorageUnitID", f.toStorageUnit);
    c.equals("PopType", f.popSource, kAnySource);
    return {QStringLiteral("SELECT * FROM %1 WHERE 1 = 1").arg(view) + c.sql(), c.args()};
}

} // namespace

QList<db::OutsideText> voucherSearchTexts(const VoucherSearchFilter &f)
{
    return db::typedFilters({{QStringLiteral("寄存单号"), f.voucher, 10},
                             {QStringLiteral("会员卡号"), f.cardNum, 30},
                             {QStringLiteral("寄存人"), f.clientName, 16},
                             {QStringLiteral("联系电话"), f.phone, 30}});
}

QList<db::OutsideText> goodsSearchTexts(const GoodsSearchFilter &f)
{
    return db::typedFilters({{QStringLiteral("物品名称"), f.goodsName, 100},
                             {QStringLiteral("寄存人"), f.clientName, 16},
                             {QStringLiteral("联系电话"), f.phone, 30}});
}

BoundSql voucherSearchQuery(const VoucherSearchFilter &f)
{
    return ordered(voucherRows(f), {QStringLiteral("ConsignationVoucher")});
}

GridBatchQuery voucherSearchBatches(const VoucherSearchFilter &f, int batchSize)
{
    const BoundSql q = voucherRows(f);
    return {q.sql, q.args, {QStringLiteral("ConsignationVoucher"), QStringLiteral("ConsignationID")}, batchSize};
}

BoundSql voucherLinesQuery(int consignationId)
{
    return {QStringLiteral("SELECT * FROM BL_V_DetailInfo WHERE ConsignationID = ? "
                           "ORDER BY ConsignationDetailID, RowKind, SourceRowID"),
            {consignationId}};
}

BoundSql goodsSearchQuery(const GoodsSearchFilter &f)
{
    return ordered(goodsRows(f), kGoodsOrder);
}

GridBatchQuery goodsSearchBatches(const GoodsSearchFilter &f, int batchSize)
{
    const BoundSql q = goodsRows(f);
    // Each arm of the view read in order on its own: see GridBatchQuery::parts.
    GridBatchQuery batches{q.sql, q.args, kGoodsOrder, batchSize,
                           {goodsRows(f, QStringLiteral("BL_V_DetailInfoLines")),
                            goodsRows(f, QStringLiteral("BL_V_DetailInfoMovements"))}};
    // Every field a title sorts by, each read along an index of its table
    // (names through the key the line, movement or deposit holds; a line's
    // state and quantity through indexes of the expressions the arms work
    // them out with).
    batches.seekableSortFields = {QStringLiteral("ConsignationVoucher"), QStringLiteral("WineMaterialName"),
                                  QStringLiteral("OperationNumber"), QStringLiteral("CabinetName"),
                                  QStringLiteral("AreaName"), QStringLiteral("GoodsSignName"),
                                  QStringLiteral("EndDate"), QStringLiteral("ClientName"),
                                  QStringLiteral("ClientTelephone"), QStringLiteral("DealWithPersonName"),
                                  QStringLiteral("ServeManName"), QStringLiteral("POPDealWithPersonName"),
                                  QStringLiteral("POPServeManName"), QStringLiteral("POPHappenDate"),
                                  QStringLiteral("POPDetail")};
    batches.rowKeyField = QStringLiteral("SourceRowID");
    batches.notNullSortFields = {QStringLiteral("ConsignationVoucher"), QStringLiteral("WineMaterialName"),
                                 QStringLiteral("OperationNumber"),     QStringLiteral("CabinetName"),
                                 QStringLiteral("AreaName"),            QStringLiteral("GoodsSignName"),
                                 QStringLiteral("EndDate"),             QStringLiteral("POPHappenDate")};
    // A line's balance row has no movement.
    batches.partNullFields = {{QStringLiteral("POPDealWithPersonName"), QStringLiteral("POPServeManName"),
                               QStringLiteral("POPHappenDate"), QStringLiteral("POPDetail")},
                              {}};
    // A staff name is null where its key names nobody (a staff member
    // removed): found through the key's index, not by reading every row.
    const QString deposits = QStringLiteral("BL_TBL_Consignation");
    const QString movements = QStringLiteral("BL_TBL_Draw_Detail");
    batches.nullsByKey = {
        {QStringLiteral("DealWithPersonName"),
         {QStringLiteral("DealWithPerson"), keysNamingNoStaff(deposits, QStringLiteral("DealWithPerson"))}},
        {QStringLiteral("ServeManName"), {QStringLiteral("ServeManID"), keysNamingNoStaff(deposits, QStringLiteral("ServeManID"))}},
        {QStringLiteral("POPDealWithPersonName"),
         {QStringLiteral("POPDealWithPersonID"), keysNamingNoStaff(movements, QStringLiteral("POPDealWithPersonID"))}},
        {QStringLiteral("POPServeManName"),
         {QStringLiteral("POPServeManID"), keysNamingNoStaff(movements, QStringLiteral("POPServeManID"))}}};
    return batches;
}

BoundSql systemParameterQuery(const QString &name)
{
    return {QStringLiteral("SELECT ParameterValue FROM BL_TBL_SystemParameter WHERE ParameterName = ?"), {name}};
}

} // namespace dc::deposit

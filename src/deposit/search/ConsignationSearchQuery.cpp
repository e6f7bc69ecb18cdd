/*
 * Builds the parameterised SQL of the deposit search. Each filter's conditions are collected by
 * SearchConditions and appended after "WHERE 1 = 1", so every condition can begin with AND, and
 * their arguments travel with the text in one BoundSql. The voucher search reads BL_V_CabinetBill,
 * the lines of one deposit and the goods search read BL_V_DetailInfo, and all three sort by
 * voucher or line.
 */
#include "deposit/search/ConsignationSearchQuery.h"

#include "database/Sql.h"
#include "deposit/SearchConditions.h"

namespace dc::deposit {

BoundSql voucherSearchQuery(const VoucherSearchFilter &f)
{
    SearchConditions c;
    c.contains("ConsignationVoucher", f.voucher);
    c.contains("CardNum", f.cardNum);
    c.contains("ClientName", f.clientName);
    c.chosen("DealWithPerson", f.staff);
    c.chosen("ServeManID", f.serveMan);
    c.chosen("SellManagerID", f.salesManager);
    c.contains("ClientTelephone", f.phone);
    c.within("HappenDate", f.depositTime);
    c.equals("StorageUnitID", f.storageUnit);
    c.equals("isqb", f.source, kAnySource);

    // One subquery for every movement condition: they hold for one movement.
    SearchConditions m;
    // These conditions go into one IN subquery, so a single row of BL_TBL_Draw_Detail must meet
    // all of them: a voucher whose only movement by the chosen staff member falls outside the
    // chosen period is left out.
    m.chosen("w.POPDealWithPersonID", f.popStaff);
    m.chosen("w.POPServeManID", f.popServeMan);
    m.within("w.POPHappenDate", f.popTime);
    // A movement with a null isqb counts as local (0) here.
    m.equals("COALESCE(w.isqb, 0)", f.popSource, kAnySource);

    BoundSql q{QStringLiteral("SELECT * FROM BL_V_CabinetBill WHERE 1 = 1") + c.sql(), c.args()};
    // With no movement condition set, no subquery is added, so vouchers that have no movement at
    // all still match.
    if (!m.isEmpty()) {
        q.sql += QStringLiteral(" AND ConsignationID IN (SELECT w.ConsignationID FROM BL_TBL_Draw_Detail w WHERE 1 = 1")
                 + m.sql() + QLatin1Char(')');
        // The subquery's arguments follow the outer ones, in the same order as its placeholders in
        // the text.
        q.args += m.args();
    }
    q.sql += QStringLiteral(" ORDER BY ConsignationVoucher");
    return q;
}

BoundSql voucherLinesQuery(int consignationId)
{
    return {QStringLiteral("SELECT * FROM BL_V_DetailInfo WHERE ConsignationID = ? ORDER BY ConsignationDetailID"),
            {consignationId}};
}

BoundSql goodsSearchQuery(const GoodsSearchFilter &f)
{
    SearchConditions c;
    c.contains("WineMaterialName", f.goodsName);
    c.contains("ClientName", f.clientName);
    c.chosen("DealWithPerson", f.staff);
    c.chosen("ServeManID", f.serveMan);
    c.chosen("SellManagerID", f.salesManager);
    c.chosen("POPDealWithPersonID", f.popStaff);
    c.chosen("POPServeManID", f.popServeMan);
    c.equals("GoodsSign", f.state, kAnyState);
    c.within("HappenDate", f.depositTime);
    c.within("POPHappenDate", f.popTime);
    c.contains("ClientTelephone", f.phone);
    c.equals("StorageUnitID", f.storageUnit);
    c.equals("ToStorageUnitID", f.toStorageUnit);
    c.equals("isqb", f.source, kAnySource);
    c.equals("PopType", f.popSource, kAnySource);
    return {QStringLiteral("SELECT * FROM BL_V_DetailInfo WHERE 1 = 1") + c.sql() + QStringLiteral(" ORDER BY ConsignationVoucher"),
            c.args()};
}

} // namespace dc::deposit

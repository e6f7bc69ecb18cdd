/*
 * Builds the parameterised SQL for the online order list, the search texts checked before it runs,
 * the lines of one order and the check that a cabinet can take an order. The order list is
 * assembled by SearchConditions: its sql() text is appended after the fixed operatorType filter
 * and before the ordering, and its args() go with it.
 */
#include "deposit/online/OnlineRegisterQueries.h"

#include "deposit/SearchConditions.h"

namespace dc::deposit {

BoundSql onlineOrdersQuery(const OnlineOrderFilter &f)
{
    // The conditions are added in this order, so the placeholders in c.sql() and the values in
    // c.args() line up call by call.
    SearchConditions c;
    c.contains("billno", f.voucher);
    c.contains("CardNum", f.customerId);
    c.contains("ClientName", f.clientName);
    c.chosen("operatorid", {f.staffText, f.staffId});
    c.chosen("staffid", {f.serveManText, f.serveManId});
    c.contains("mobile", f.phone);
    c.chosen("salerid", {f.salesManagerText, f.salesManagerId});
    c.within("orderdatetime", {f.byTime, f.begin, f.end});
    return {QStringLiteral("SELECT * FROM BL_V_WXConsignation WHERE operatorType = 0") + c.sql()
                + QStringLiteral(" ORDER BY onlinebillid"),
            c.args()};
}

QList<db::OutsideText> onlineOrderSearchTexts(const OnlineOrderFilter &f)
{
    // Only these four typed texts are listed; the staff look-ups and the time range are not among
    // the search texts.
    return db::typedFilters({{QStringLiteral("在线寄存单编号"), f.voucher, 50},
                             {QStringLiteral("会员卡号"), f.customerId, 30},
                             {QStringLiteral("寄存人"), f.clientName, 16},
                             {QStringLiteral("联系电话"), f.phone, 30}});
}

BoundSql onlineOrderLinesQuery(int onlineBillId)
{
    return {QStringLiteral("SELECT * FROM BL_V_WXConsignation_Detail WHERE operatorType = 0 AND onlinebillid = ?"),
            {onlineBillId}};
}

BoundSql cabinetTakesOnlineOrderQuery(int cabinetId)
{
    // A line counts as holding goods only when GoodsSign is 0 or 2 and its three numbers add up to
    // more than zero, so a line whose numbers are all zero does not keep the cabinet from taking
    // the order.
    return {QStringLiteral("SELECT COUNT(*) FROM BL_TBL_ConsignCabinet c WHERE c.CabinetID = ? AND c.CabineSign = 0 "
                           "AND NOT EXISTS (SELECT 1 FROM BL_TBL_Consignation_Detail d WHERE d.CabinetID = c.CabinetID "
                           "AND d.GoodsSign IN (0, 2) AND d.OperationNumber + d.DrawNumber + d.StoreNumber > 0)"),
            {cabinetId}};
}

} // namespace dc::deposit

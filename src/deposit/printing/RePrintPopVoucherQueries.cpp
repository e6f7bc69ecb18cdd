/*
 * Builds the parameterised SQL for the take-out re-print window: a list of past take-out events
 * filtered by a date range and by optional voucher and staff, the goods moved in one chosen event,
 * and that event's moment as text. Each event row carries ConsignationID and POPHappenDate, which
 * rePrintGoodsQuery takes back to pick out that event's detail lines.
 */
#include "deposit/printing/RePrintPopVoucherQueries.h"

#include "database/engine/Sql.h"

namespace dc::deposit {

BoundSql rePrintEventsQuery(const RePrintPopFilter &filter)
{
    BoundSql q;
    q.sql = QStringLiteral(
        "SELECT DISTINCT b.ConsignationID, b.ConsignationVoucher, a.POPHappenDate, "
        "(SELECT s.StaffName FROM RAZ_TBL_STAFF s WHERE s.StaffID = a.POPDealWithPersonID) AS PopDealWithPersonName, "
        "(SELECT s.StaffName FROM RAZ_TBL_STAFF s WHERE s.StaffID = a.POPServeManID) AS PopServeManName "
        "FROM BL_TBL_Draw_Detail a JOIN BL_TBL_Consignation b ON a.ConsignationID = b.ConsignationID "
        "WHERE a.POPHappenDate >= ? AND a.POPHappenDate < ?");
    // The whole end day counts, to its last second.
    q.args << db::dateTimeParam(filter.begin.startOfDay()) << db::dateTimeParam(filter.end.addDays(1).startOfDay());
    // Blank or whitespace-only voucher text adds no condition, so every voucher in the range is
    // listed.
    if (!filter.voucher.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" AND b.ConsignationVoucher = ?");
        q.args << filter.voucher;
    }
    // Both the typed text and the chosen id must be present: text with no id, or an id with blank
    // text, filters nothing.
    if (!filter.dealWithStaffText.trimmed().isEmpty() && !filter.dealWithStaffId.isEmpty()) {
        q.sql += QStringLiteral(" AND a.POPDealWithPersonID = ?");
        q.args << filter.dealWithStaffId;
    }
    if (!filter.serveManText.trimmed().isEmpty() && !filter.serveManId.isEmpty()) {
        q.sql += QStringLiteral(" AND a.POPServeManID = ?");
        q.args << filter.serveManId;
    }
    q.sql += QStringLiteral(" ORDER BY a.POPHappenDate, b.ConsignationVoucher");
    return q;
}

BoundSql rePrintGoodsQuery(const QVariant &consignationId, const QVariant &popHappenDate)
{
    // A null or empty id is bound as 0 in its place, so the query always gets a value to bind.
    const QVariant id = consignationId.isNull() || consignationId.toString().isEmpty() ? QVariant(0) : consignationId;
    // Only detail rows whose POPHappenDate equals the event's moment exactly are listed, in
    // DrawDetailID order.
    return {QStringLiteral("SELECT b.MaterName, a.OperationNumber, b.MaterialUnit "
                           "FROM BL_TBL_Draw_Detail a JOIN BL_TBL_MaterialCode b ON a.WineMaterialID = b.WineMaterialID "
                           "WHERE a.ConsignationID = ? AND a.POPHappenDate = ? ORDER BY a.DrawDetailID"),
            {id, db::dateTimeParam(db::toDateTime(popHappenDate))}};
}

QString popMomentText(const QVariant &popHappenDate)
{
    return db::toDateTime(popHappenDate).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace dc::deposit

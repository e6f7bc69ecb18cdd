#include "database/deposit/reports/DepositReports.h"

#include "database/deposit/reports/ReportSql.h"
#include "database/engine/Dialect.h"
#include "database/engine/ServerClock.h"

// The balance report: every line held when a period begins or deposited in
// it, with what it holds at the period's end.
namespace dc::db {

using namespace reportsql;

namespace {

// What the balance report's marks are worked out against: the period's
// end, or the server's time for a period not over yet (the expiry mark of a
// line is its state now), and the days before the end date a line is
// flagged. Throws SqlFailure.
struct ResidualMarks {
    QVariant asOf;
    QVariant asOfDate;
    int current = 0;
    int alarmDays = 0;
};

ResidualMarks residualMarks(const QSqlDatabase &db, const QDateTime &end)
{
    const QDateTime now = serverNow(db);
    bool ok = false;
    int alarmDays = scalar(db, QStringLiteral("SELECT ParameterValue FROM BL_TBL_SystemParameter WHERE ParameterName = ?"),
                           {QStringLiteral("Consignation_AlarmDate")})
                        .toString()
                        .trimmed()
                        .toInt(&ok);
    if (!ok)
        alarmDays = 0;
    const bool current = end > now;
    const QDateTime asOf = current ? now : end;
    return {dateTimeParam(asOf), dateParam(asOf.date()), current ? 1 : 0, alarmDays};
}

// The balance report's rows over the lines `k` (the report's lines, each
// with ConsignationDetailID, ConsignationID, WineMaterialID,
// OperationNumber, EndDate, GoodsSign, HappenDate, HeldAtEnd, HeldAtBegin
// and StorageUnitID): one row per take-out or transfer of a line in the
// period, one for a line not moved in it.
BoundSql residualRows(const SqlDialect &dia, const ResidualMarks &marks, const BoundSql &lines, const QVariant &b,
                      const QVariant &e)
{
    const QString daysLeft = dia.daysBetween(dia.dateOf(QStringLiteral("?")), dia.dateOf(QStringLiteral("k.EndDate")));
    const QString holding = QStringLiteral("ROUND(k.HeldAtEnd, 2) > 0");
    const QString expired = QStringLiteral("(%1 AND (k.EndDate < ? OR (? = 1 AND k.GoodsSign = 2)))").arg(holding);
    BoundSql q{
        QStringLiteral("SELECT c.ConsignationVoucher, c.ClientName, r.RoomName, dw.StaffName AS DealWithPerson, c.HappenDate, "
                       "sm.StaffName AS ServeManName, m.MaterName, m.MaterialUnit, k.OperationNumber AS CJOperationNumber, "
                       "k.EndDate, k.GoodsSign, u.StorageName, ROUND(k.HeldAtEnd, 2) AS ResidualNum, "
                       "w.POPHappenDate, w.OperationNumber AS QJOperationNumber, "
                       "CASE w.GoodsSign WHEN 1 THEN '支取' WHEN 4 THEN '转入库' END AS GoodsSignName, "
                       "pd.StaffName AS POPDealWithPerson, ps.StaffName AS POPServeManName, tu.StorageName AS ToStorageName, "
                       "CASE WHEN %1 THEN '是' ELSE '否' END AS IfTimeOut, "
                       "CASE WHEN %2 AND NOT %1 THEN %3 ELSE 0 END AS ResidualTime, "
                       "CASE WHEN %2 AND NOT %1 AND %3 <= ? THEN 1 ELSE 0 END AS Flag, "
                       "k.ConsignationDetailID, COALESCE(w.DrawDetailID, 0) AS DrawKey FROM (")
                .arg(expired, holding, daysLeft)
            + lines.sql
            + QStringLiteral(") k JOIN BL_TBL_Consignation c ON c.ConsignationID = k.ConsignationID "
                             "JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = k.WineMaterialID "
                             "LEFT JOIN BL_TBL_Draw_Detail w ON w.ConsignationDetailID = k.ConsignationDetailID "
                             "AND w.POPHappenDate >= ? AND w.POPHappenDate < ? "
                             "LEFT JOIN RAZ_TBL_ROOM r ON r.RoomID = c.RoomID "
                             "LEFT JOIN RAZ_TBL_STAFF dw ON dw.StaffID = c.DealWithPerson "
                             "LEFT JOIN RAZ_TBL_STAFF sm ON sm.StaffID = c.ServeManID "
                             "LEFT JOIN RAZ_TBL_STAFF pd ON pd.StaffID = w.POPDealWithPersonID "
                             "LEFT JOIN RAZ_TBL_STAFF ps ON ps.StaffID = w.POPServeManID "
                             "LEFT JOIN BL_TBL_StorageUnit u ON u.StorageUnitId = k.StorageUnitID "
                             "LEFT JOIN BL_TBL_StorageUnit tu ON tu.StorageUnitId = w.ToStorageUnitID "
                             "WHERE k.HappenDate >= ? OR ROUND(k.HeldAtBegin, 2) > 0"),
        {}};
    // The values in the order of their placeholders: IfTimeOut, ResidualTime, Flag; the lines; the movements; the rows.
    q.args = {marks.asOf, marks.current,                                  // IfTimeOut
              marks.asOf, marks.current, marks.asOfDate,                  // ResidualTime
              marks.asOf, marks.current, marks.asOfDate, marks.alarmDays}; // Flag
    q.args << lines.args << b << e << b;
    return q;
}

// The lines of the balance report from the line whose HappenDate,
// ConsignationVoucher and ConsignationDetailID `from` holds (empty: from
// the first), at most `count` of them in that order: those deposited in the
// period and those holding goods when it begins. What left each line since
// the period began and since it ended is summed for the lines read only,
// so the database reads them in order along the deposits' time index and
// stops after `count`; the unit that holds each at the period's end is
// looked up for those lines only, by the key of its deposit's document.
BoundSql residualLinesFrom(const QVariant &b, const QVariant &e, const QVariantList &from, qint64 count)
{
    const QString leftSince = QStringLiteral("COALESCE((SELECT SUM(l.OperationNumber) FROM BL_TBL_Draw_Detail l "
                                             "WHERE l.ConsignationDetailID = d.ConsignationDetailID AND l.POPHappenDate >= ?), 0)");
    BoundSql q{QStringLiteral("SELECT k.ConsignationDetailID, k.ConsignationID, k.WineMaterialID, k.OperationNumber, k.EndDate, "
                              "k.GoodsSign, k.HappenDate, k.HeldAtEnd, k.HeldAtBegin, "
                              "CASE WHEN %3 < ? THEN k.StorageUnitID END AS StorageUnitID FROM ("
                              "SELECT d.ConsignationDetailID, d.ConsignationID, d.WineMaterialID, d.OperationNumber, d.EndDate, "
                              "d.GoodsSign, c.HappenDate, %1 + %2 AS HeldAtEnd, %1 + %2 AS HeldAtBegin, c.MaterialInOutID, "
                              "c.StorageUnitID FROM BL_TBL_Consignation c "
                              "JOIN BL_TBL_Consignation_Detail d ON d.ConsignationID = c.ConsignationID"
                              " WHERE c.HappenDate < ? AND (c.HappenDate >= ? OR ROUND(%1 + %2, 2) > 0)")
                   .arg(kHeldNow, leftSince, stockDocumentMoment(QStringLiteral("k"))),
               {e, e, b, e, b, b}};
    if (!from.isEmpty()) {
        Q_ASSERT(from.size() == 3);
        q.sql += QStringLiteral(" AND c.HappenDate >= ? AND (c.HappenDate, c.ConsignationVoucher, d.ConsignationDetailID) >= (?, ?, ?)");
        q.args << from.first() << from;
    }
    q.sql += QStringLiteral(" ORDER BY c.HappenDate, c.ConsignationVoucher, d.ConsignationDetailID LIMIT ?) k");
    q.args << count;
    return q;
}

} // namespace

ResidualConsignationReads ResidualConsignationStatements(const QSqlDatabase &db, const QDateTime &begin, const QDateTime &end)
{
    const QVariant b = dateTimeParam(begin);
    const QVariant e = dateTimeParam(end);
    const ResidualMarks marks = residualMarks(db, end);
    const SqlDialect dia = dialect(db);
    // The lines held when the period begins or deposited in it: those
    // deposited in it, those holding goods now and those moved since it
    // began; each with what it holds when the period begins and ends (what
    // it holds now and what left it since), summed for every line at once.
    const BoundSql lines{
        QStringLiteral("SELECT d.ConsignationDetailID, d.ConsignationID, d.WineMaterialID, d.OperationNumber, d.EndDate, "
                       "d.GoodsSign, c.HappenDate, %1 + COALESCE(mv.SinceEnd, 0) AS HeldAtEnd, "
                       "%1 + COALESCE(mv.SinceBegin, 0) AS HeldAtBegin, %2 AS StorageUnitID "
                       "FROM BL_TBL_Consignation_Detail d JOIN BL_TBL_Consignation c ON c.ConsignationID = d.ConsignationID")
                .arg(kHeldNow, kUnitAtEnd)
            + kStockDocument
            + QStringLiteral(" LEFT JOIN (SELECT ConsignationDetailID, SUM(OperationNumber) AS SinceBegin, "
                             "SUM(CASE WHEN POPHappenDate >= ? THEN OperationNumber ELSE 0 END) AS SinceEnd "
                             "FROM BL_TBL_Draw_Detail WHERE POPHappenDate >= ? GROUP BY ConsignationDetailID) mv "
                             "ON mv.ConsignationDetailID = d.ConsignationDetailID "
                             "WHERE c.HappenDate < ? AND (c.HappenDate >= ? OR %1 > 0 OR mv.ConsignationDetailID IS NOT NULL)")
                  .arg(kHeldNow),
        {e, e, b, e, b}};
    return {residualRows(dia, marks, lines, b, e), [dia, marks, b, e](const QVariantList &after, qint64 rows) {
                // From the line of the last row read: enough lines for
                // `rows` rows after that row, each line giving one at least.
                return residualRows(dia, marks, residualLinesFrom(b, e, after.mid(0, 3), rows + 1), b, e);
            }};
}

ProcResult BL_HV_ResidualCONSIGNATION(const QSqlDatabase &db, const QDateTime &begin, const QDateTime &end)
{
    BoundSql q;
    try {
        q = ResidualConsignationStatements(db, begin, end).whole;
    } catch (const SqlFailure &f) {
        return databaseFailure(f, QStringLiteral("BL_HV_ResidualCONSIGNATION"));
    }
    q.sql += QStringLiteral(" ORDER BY c.HappenDate, c.ConsignationVoucher, k.ConsignationDetailID, DrawKey");
    return readRows(db, q, QStringLiteral("BL_HV_ResidualCONSIGNATION"));
}

} // namespace dc::db

#include "database/deposit/stock/Stock.h"

#include "database/engine/Dialect.h"
#include "database/deposit/Consignation.h"
#include "database/shared/TextParam.h"

namespace dc::db {

namespace {

// What a line still holds, to the hundredth (SQLite sums NUMERIC values as
// binary floating point).
const QString kBalance = QStringLiteral("ROUND(d.OperationNumber + d.DrawNumber + d.StoreNumber, 2)");

// A deposit being booked is marked with MaterialInOutID 0 inside the
// booking's transaction; no other transaction ever sees the mark.
constexpr int kBeingBooked = 0;
constexpr int kManyDocuments = 1000;

// Gives every deposit marked as being booked its A document, with the
// balances of its lines still holding goods, and the document's key.
// The document's moment (`moment`, an SQL expression over the deposit `c`)
// is when the deposit starts to count for its unit in the reports.
// A fixed number of statements, however many deposits are marked.
void bookMarkedDeposits(const QSqlDatabase &db, const QString &moment, const QVariant &remark, int marked)
{
    exec(db,
         QStringLiteral("INSERT INTO BL_TBL_MaterialInOut (MaterialInOutVoucher, InOutType, StorageUnitID, "
                        "OperationDatetime, DealWithPerson, ServeManID, Remark, ConsignationID) "
                        "SELECT 'A' || c.ConsignationVoucher, 'A', c.StorageUnitID, %1, c.DealWithPerson, c.ServeManID, ?, "
                        "c.ConsignationID FROM BL_TBL_Consignation c WHERE c.MaterialInOutID = ?")
             .arg(moment),
         {remark, kBeingBooked});
    // Thousands of documents new to this transaction are unknown to the
    // planner's statistics, which would then join them row by row.
    if (marked >= kManyDocuments && dialectOf(db) == Dialect::Postgres)
        exec(db, QStringLiteral("ANALYZE BL_TBL_MaterialInOut"));
    exec(db,
         QStringLiteral("INSERT INTO BL_TBL_MaterialInOut_Detail (MaterialInOutID, ConsignationDetailID, WineMaterialID, "
                        "StorageUnitID, InOutNumber) "
                        "SELECT m.MaterialInOutID, d.ConsignationDetailID, d.WineMaterialID, m.StorageUnitID, %1 "
                        "FROM BL_TBL_Consignation c "
                        "JOIN BL_TBL_MaterialInOut m ON m.ConsignationID = c.ConsignationID AND m.InOutType = 'A' "
                        "JOIN BL_TBL_Consignation_Detail d ON d.ConsignationID = c.ConsignationID "
                        "WHERE c.MaterialInOutID = ? AND d.GoodsSign IN (0, 2) AND %1 > 0 "
                        "ORDER BY d.ConsignationDetailID")
             .arg(kBalance),
         {kBeingBooked});
    exec(db,
         QStringLiteral("UPDATE BL_TBL_Consignation SET MaterialInOutID = (SELECT m.MaterialInOutID FROM BL_TBL_MaterialInOut m "
                        "WHERE m.ConsignationID = BL_TBL_Consignation.ConsignationID AND m.InOutType = 'A') "
                        "WHERE MaterialInOutID = ?"),
         {kBeingBooked});
}

} // namespace

int storageUnitCode(const QString &text)
{
    bool ok = false;
    const int code = text.trimmed().toInt(&ok);
    return ok ? code : 0;
}

void BookDepositInto(const QSqlDatabase &db, int consignationId, int storageUnitId)
{
    exec(db, QStringLiteral("UPDATE BL_TBL_Consignation SET StorageUnitID = ?, MaterialInOutID = ? WHERE ConsignationID = ?"),
         {storageUnitId, kBeingBooked, consignationId});
    // Booked from its own moment: it never counted for no unit.
    bookMarkedDeposits(db, QStringLiteral("c.HappenDate"), QVariant(QMetaType::fromType<QString>()), 1);
}

void BookEventStock(const QSqlDatabase &db, int eventId, const QDateTime &moment, const EventDeposits &deposits,
                    const POPConsignationDraw &event)
{
    const bool transfer = event.GoodsSign == GoodsToStock;
    if (!transfer && deposits.unitsLeft.isEmpty()) {
        exec(db, QStringLiteral("UPDATE BL_TBL_Draw_Detail SET POPEventID = ? WHERE POPEventID = ?"),
             {eventId, kEventBeingBooked});
        return;
    }
    const QString kind = transfer ? QStringLiteral("Q") : QStringLiteral("F");
    QSqlQuery doc = exec(
        db,
        QStringLiteral("INSERT INTO BL_TBL_MaterialInOut (MaterialInOutVoucher, InOutType, StorageUnitID, ToStorageUnitID, "
                       "OperationDatetime, DealWithPerson, ServeManID, Remark, ConsignationID, POPEventID) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING MaterialInOutID"),
        {kind + QString::number(eventId).rightJustified(10, QLatin1Char('0')), kind,
         deposits.unitsLeft.size() == 1 ? deposits.unitsLeft.first() : QVariant(QMetaType::fromType<int>()),
         transfer ? QVariant(event.ToStorageID) : QVariant(QMetaType::fromType<int>()), dateTimeParam(moment),
         nullIfBlank(event.POPDealWithPersonID, 10), nullIfBlank(event.POPServeManID, 10),
         nullIfBlank(event.POPDetail, 500),
         deposits.count == 1 ? QVariant(deposits.first) : QVariant(QMetaType::fromType<int>()), eventId});
    doc.next();
    const int docId = doc.value(0).toInt();

    exec(db,
         QStringLiteral("UPDATE BL_TBL_Draw_Detail SET POPEventID = ?, MaterialInOutID = CASE WHEN ? = 1 OR EXISTS "
                        "(SELECT 1 FROM BL_TBL_Consignation c WHERE c.ConsignationID = BL_TBL_Draw_Detail.ConsignationID "
                        "AND c.MaterialInOutID IS NOT NULL) THEN CAST(? AS INTEGER) END WHERE POPEventID = ?"),
         {eventId, transfer ? 1 : 0, docId, kEventBeingBooked});
    // Out of the units of booked deposits first, then into the target unit.
    exec(db,
         QStringLiteral("INSERT INTO BL_TBL_MaterialInOut_Detail (MaterialInOutID, ConsignationDetailID, DrawDetailID, "
                        "WineMaterialID, StorageUnitID, InOutNumber) "
                        "SELECT ?, x.ConsignationDetailID, x.DrawDetailID, x.WineMaterialID, x.StorageUnitID, x.InOutNumber "
                        "FROM (SELECT 0 AS Part, w.ConsignationDetailID, w.DrawDetailID, w.WineMaterialID, c.StorageUnitID, "
                        "-w.OperationNumber AS InOutNumber FROM BL_TBL_Draw_Detail w "
                        "JOIN BL_TBL_Consignation c ON c.ConsignationID = w.ConsignationID "
                        "WHERE w.POPEventID = ? AND c.MaterialInOutID IS NOT NULL "
                        "UNION ALL SELECT 1, ConsignationDetailID, DrawDetailID, WineMaterialID, ToStorageUnitID, OperationNumber "
                        "FROM BL_TBL_Draw_Detail WHERE POPEventID = ? AND ? = 1) x "
                        "ORDER BY x.Part, x.DrawDetailID"),
         {docId, eventId, eventId, transfer ? 1 : 0});
}

ProcResult BL_HV_OldConsignationToStorage(const QSqlDatabase &db, const QString &StorageUnitID)
{
    return runProcedure(db, [&]() -> ProcResult {
        const int unit = storageUnitCode(StorageUnitID);
        if (!IsStorageUnitInUse(db, unit))
            return ProcResult::refuse(1, QStringLiteral("入库仓库不存在或已停用，请重新选择！"));
        // The unbooked deposits are locked in key order first, so two
        // bookings at once queue; the second then finds them booked.
        // (SQLite's BEGIN IMMEDIATE already holds the whole database.)
        if (const QString lock = dialect(db).forUpdate(); !lock.isEmpty())
            exec(db, QStringLiteral("SELECT ConsignationID FROM BL_TBL_Consignation WHERE MaterialInOutID IS NULL "
                                    "ORDER BY ConsignationID")
                         + lock);
        QSqlQuery mark = exec(db,
                              QStringLiteral("UPDATE BL_TBL_Consignation SET MaterialInOutID = ?, StorageUnitID = ? "
                                             "WHERE MaterialInOutID IS NULL AND EXISTS (SELECT 1 FROM "
                                             "BL_TBL_Consignation_Detail d WHERE d.ConsignationID = "
                                             "BL_TBL_Consignation.ConsignationID AND d.GoodsSign IN (0, 2) AND %1 > 0)")
                                  .arg(kBalance),
                              {kBeingBooked, unit});
        const int booked = mark.numRowsAffected();
        if (booked <= 0)
            return ProcResult::refuse(1, QStringLiteral("不存在未入库的寄存数据。"));
        // Booked from now on: what the deposits held before stays with no unit.
        bookMarkedDeposits(db, dialect(db).now(), QStringLiteral("历史寄存数据补录库存"), booked);
        ProcResult r;
        r.outputs.insert(QStringLiteral("BookedCount"), booked);
        return r;
    });
}

} // namespace dc::db

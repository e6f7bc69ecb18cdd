#include "database/deposit/stock/Stock.h"

#include "database/engine/Dialect.h"
#include "database/deposit/Consignation.h"
#include "database/shared/TextParam.h"

namespace dc::db {

namespace {

// What a line still holds, to the hundredth (SQLite sums NUMERIC values as
// binary floating point).
const QString kBalance = QStringLiteral("ROUND(d.OperationNumber + d.DrawNumber + d.StoreNumber, 2)");

constexpr int kManyDocuments = 1000;

// Books the deposits not yet booked that `which` chooses (a condition on the
// deposit `c`) into the storage unit `unit`: an A document each, then its
// lines with the balances of the lines still holding goods, then the
// deposit's unit and document key, each row written once. `booked` finds
// the same deposits once they have their document; both conditions bind
// `args`. The document's moment (`moment`, an SQL expression over the
// deposit `c`) is when the deposit starts to count for its unit in the
// reports. A fixed number of statements, however many deposits; the number
// booked. The documents are read only through the index of the deposits'
// documents (their unit is `unit`), never row by row.
int bookDeposits(const QSqlDatabase &db, const QString &which, const QString &booked, const QVariantList &args,
                 int unit, const QString &moment, const QVariant &remark)
{
    const int count
        = exec(db,
               QStringLiteral("INSERT INTO BL_TBL_MaterialInOut (MaterialInOutVoucher, InOutType, StorageUnitID, "
                              "OperationDatetime, DealWithPerson, ServeManID, Remark, ConsignationID) "
                              "SELECT 'A' || c.ConsignationVoucher, 'A', ?, %1, c.DealWithPerson, c.ServeManID, ?, "
                              "c.ConsignationID FROM BL_TBL_Consignation c WHERE c.MaterialInOutID IS NULL AND %2 "
                              "ORDER BY c.ConsignationID")
                   .arg(moment, which),
               QVariantList{unit, remark} + args)
              .numRowsAffected();
    if (count <= 0)
        return 0;
    // Thousands of documents new to this transaction are unknown to the
    // planner's statistics, which would then join them row by row.
    if (count >= kManyDocuments && dialectOf(db) == Dialect::Postgres)
        exec(db, QStringLiteral("ANALYZE BL_TBL_MaterialInOut"));
    exec(db,
         QStringLiteral("INSERT INTO BL_TBL_MaterialInOut_Detail (MaterialInOutID, ConsignationDetailID, WineMaterialID, "
                        "StorageUnitID, InOutNumber) "
                        "SELECT m.MaterialInOutID, d.ConsignationDetailID, d.WineMaterialID, ?, %1 "
                        "FROM BL_TBL_Consignation c "
                        "JOIN BL_TBL_MaterialInOut m ON m.ConsignationID = c.ConsignationID AND m.InOutType = 'A' "
                        "JOIN BL_TBL_Consignation_Detail d ON d.ConsignationID = c.ConsignationID "
                        "WHERE %2 AND d.GoodsSign IN (0, 2) AND %1 > 0 "
                        "ORDER BY d.ConsignationDetailID")
             .arg(kBalance, booked),
         QVariantList{unit} + args);
    exec(db,
         QStringLiteral("UPDATE BL_TBL_Consignation AS c SET StorageUnitID = ?, "
                        "MaterialInOutID = m.MaterialInOutID FROM BL_TBL_MaterialInOut m "
                        "WHERE m.ConsignationID = c.ConsignationID AND m.InOutType = 'A' AND %1")
             .arg(booked),
         QVariantList{unit} + args);
    return count;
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
    // Booked from its own moment: it never counted for no unit.
    const QString it = QStringLiteral("c.ConsignationID = ?");
    bookDeposits(db, it, it, {consignationId}, storageUnitId, QStringLiteral("c.HappenDate"),
                 QVariant(QMetaType::fromType<QString>()));
}

int ReserveEventKey(const QSqlDatabase &db)
{
    return scalar(db, dialect(db).reserveId(QStringLiteral("BL_TBL_Draw_Detail"), QStringLiteral("DrawDetailID"))).toInt();
}

int InsertEventDocument(const QSqlDatabase &db, int eventId, const QDateTime &moment, const EventDeposits &deposits,
                        const POPConsignationDraw &event)
{
    const bool transfer = event.GoodsSign == GoodsToStock;
    if (!transfer && deposits.unitsLeft.isEmpty())
        return 0;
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
    return doc.value(0).toInt();
}

void InsertEventDocumentLines(const QSqlDatabase &db, int documentId, int eventId, bool transfer)
{
    if (documentId == 0)
        return;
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
         {documentId, eventId, eventId, transfer ? 1 : 0});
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
        // Booked from now on: what the deposits held before stays with no unit.
        const int booked = bookDeposits(db,
                                        QStringLiteral("EXISTS (SELECT 1 FROM BL_TBL_Consignation_Detail d "
                                                       "WHERE d.ConsignationID = c.ConsignationID AND d.GoodsSign IN (0, 2) "
                                                       "AND %1 > 0)")
                                            .arg(kBalance),
                                        // Unbooked with an A document: booked by this call.
                                        QStringLiteral("c.MaterialInOutID IS NULL"), {}, unit, dialect(db).now(),
                                        QStringLiteral("历史寄存数据补录库存"));
        if (booked <= 0)
            return ProcResult::refuse(1, QStringLiteral("不存在未入库的寄存数据。"));
        ProcResult r;
        r.outputs.insert(QStringLiteral("BookedCount"), booked);
        return r;
    });
}

} // namespace dc::db

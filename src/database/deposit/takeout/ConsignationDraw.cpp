#include "database/deposit/takeout/ConsignationDraw.h"

#include "database/engine/Dialect.h"
#include "database/deposit/Consignation.h"
#include "database/deposit/registration/Registration.h"
#include "database/deposit/stock/Stock.h"
#include "database/shared/TextParam.h"

namespace dc::db {

namespace {

QString stateRefusal(int sign, const QString &name)
{
    switch (sign) {
    case GoodsTakenOut: return QStringLiteral("物品[%1]已支取").arg(name);
    case GoodsRemoved: return QStringLiteral("物品[%1]已过期移除").arg(name);
    case GoodsToStock: return QStringLiteral("物品[%1]已转入库").arg(name);
    default: return QStringLiteral("物品[%1]状态不可以支取").arg(name);
    }
}

// Checks a line, as locked, against the quantity asked of it. An empty text
// when the line may give the quantity.
QString checkLine(const QString &name, int sign, Fixed2 quantity, Fixed2 balance)
{
    if (sign != GoodsInDeposit && sign != GoodsExpired)
        return stateRefusal(sign, name);
    if (quantity <= Fixed2())
        return QStringLiteral("物品[%1]的支取数量必须大于0！").arg(name);
    if (quantity > balance)
        return QStringLiteral("物品[%1]剩余数量为%2，不可以支取%3！请重新查询。")
            .arg(name, balance.toString(), quantity.toString());
    return {};
}

QString pickTableName(PickTable table)
{
    return table == PickTable::TakeOut ? QStringLiteral("BL_TBL_TempPOPConsignation")
                                       : QStringLiteral("BL_TBL_BatchToStockTemp");
}

// The workstation's picks of `table`, one row per line with the quantity
// asked of it (to the hundredth: SQLite sums NUMERIC values as binary
// floating point): LineID, Quantity. Binds one value, the workstation.
QString pickedLines(PickTable table)
{
    return QStringLiteral("(SELECT ConsignationDetailID AS LineID, ROUND(SUM(OperationNumber), 2) AS Quantity "
                          "FROM %1 WHERE IP = ? GROUP BY ConsignationDetailID)")
        .arg(pickTableName(table));
}

// Locks the picked lines in ascending key order (so two events on
// overlapping lines queue instead of deadlocking) and checks each, as it
// stands once the lock is had, against its pick, the first refusal in key
// order winning. A transfer's storage unit is checked once there are picks.
// An empty text when the event may go on; sets `emptiesLines` when a line
// gives all it holds and `firstLine` to the picked line of the lowest key.
QString lockAndCheckLines(const QSqlDatabase &db, PickTable table, const POPConsignationDraw &in,
                          const PickRefusals &refusals, bool *emptiesLines, int *firstLine)
{
    QSqlQuery q = exec(db,
                       QStringLiteral("SELECT m.MaterName, d.GoodsSign, p.Quantity, d.ConsignationDetailID, "
                                      "ROUND(d.OperationNumber + d.DrawNumber + d.StoreNumber, 2), "
                                      "(SELECT COUNT(*) FROM BL_TBL_StorageUnit WHERE StorageUnitId = ? AND Status = 0), "
                                      "(SELECT COUNT(DISTINCT ConsignationDetailID) FROM %1 WHERE IP = ?) "
                                      "FROM %2 p "
                                      "JOIN BL_TBL_Consignation_Detail d ON d.ConsignationDetailID = p.LineID "
                                      "JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = d.WineMaterialID "
                                      "ORDER BY d.ConsignationDetailID%3")
                           .arg(pickTableName(table), pickedLines(table), dialect(db).forUpdate(QStringLiteral("d"))),
                       {in.ToStorageID, in.OperatorIP, in.OperatorIP});
    int lines = 0;
    int picked = 0;
    *emptiesLines = false;
    while (q.next()) {
        if (lines++ == 0) {
            if (in.GoodsSign == GoodsToStock && q.value(5).toInt() == 0)
                return refusals.unitRefused;
            picked = q.value(6).toInt();
            *firstLine = q.value(3).toInt();
        }
        const Fixed2 quantity = Fixed2::fromVariant(q.value(2));
        const Fixed2 balance = Fixed2::fromVariant(q.value(4));
        const QString refusal = checkLine(q.value(0).toString(), q.value(1).toInt(), quantity, balance);
        if (!refusal.isEmpty())
            return refusal;
        *emptiesLines = *emptiesLines || quantity == balance;
    }
    if (lines == 0)
        return refusals.nothingPicked;
    if (lines != picked)
        return QStringLiteral("要支取的寄存物品已不存在，请重新查询！");
    return {};
}

// Locks the deposits of the picked lines in key order, so events on the
// same deposits (even on different lines) pick their moments one after the
// other, and reads what the stock document needs of them.
EventDeposits lockDeposits(const QSqlDatabase &db, PickTable table, const QString &ip)
{
    QSqlQuery q = exec(db,
                       QStringLiteral("SELECT c.ConsignationID, c.MaterialInOutID, c.StorageUnitID FROM BL_TBL_Consignation c "
                                      "WHERE c.ConsignationID IN (SELECT d.ConsignationID FROM %1 p "
                                      "JOIN BL_TBL_Consignation_Detail d ON d.ConsignationDetailID = p.ConsignationDetailID "
                                      "WHERE p.IP = ?) ORDER BY c.ConsignationID%2")
                           .arg(pickTableName(table), dialect(db).forUpdate()),
                       {ip});
    EventDeposits deposits;
    while (q.next()) {
        if (deposits.count++ == 0)
            deposits.first = q.value(0).toInt();
        if (!q.value(1).isNull() && !deposits.unitsLeft.contains(q.value(2)))
            deposits.unitsLeft << q.value(2);
    }
    return deposits;
}

// The event's moment: the server's second, or one after the latest moment
// of the deposits when that is not earlier (busy deposits run ahead of the
// clock), so (deposit, moment) names one event and events keep their order.
// Read once the deposits are locked.
QDateTime eventMoment(const QSqlDatabase &db, PickTable table, const QString &ip)
{
    QSqlQuery q = exec(db,
                       QStringLiteral("SELECT %1, (SELECT MAX(w.POPHappenDate) FROM BL_TBL_Draw_Detail w "
                                      "WHERE w.ConsignationID IN (SELECT d.ConsignationID FROM %2 p "
                                      "JOIN BL_TBL_Consignation_Detail d ON d.ConsignationDetailID = p.ConsignationDetailID "
                                      "WHERE p.IP = ?))")
                           .arg(dialect(db).now(), pickTableName(table)),
                       {ip});
    q.next();
    const QDateTime now = toDateTime(q.value(0));
    const QDateTime latest = toDateTime(q.value(1));
    return latest.isValid() && latest >= now ? latest.addSecs(1) : now;
}

// Takes each line's pick off it, to the hundredth; a line emptied by the
// event gets the event's state. A transfer to stock counts as stored,
// anything else as drawn.
void takeFromLines(const QSqlDatabase &db, PickTable table, const POPConsignationDraw &in)
{
    const QString sum = in.GoodsSign == GoodsToStock ? QStringLiteral("StoreNumber") : QStringLiteral("DrawNumber");
    exec(db,
         QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET %1 = ROUND(%1 - p.Quantity, 2), "
                        "GoodsSign = CASE WHEN ROUND(OperationNumber + DrawNumber + StoreNumber - p.Quantity, 2) = 0 "
                        "THEN ? ELSE GoodsSign END "
                        "FROM %2 p WHERE ConsignationDetailID = p.LineID")
             .arg(sum, pickedLines(table)),
         {in.GoodsSign, in.OperatorIP});
}

// Writes one movement per picked line, in key order, each with the event's
// key and, where it moves stock, the event's document (0: none): the one of
// the line `firstLine` with the key as its id, so the key is the event's
// first movement, then the others.
void insertMovements(const QSqlDatabase &db, PickTable table, const POPConsignationDraw &in, const QDateTime &moment,
                     int eventId, int firstLine, int documentId)
{
    const bool transfer = in.GoodsSign == GoodsToStock;
    const QVariantList values{in.GoodsSign, dateTimeParam(moment), eventId, nullIfBlank(in.POPDealWithPersonID, 10),
                              nullIfBlank(in.POPServeManID, 10), nullIfBlank(in.POPDetail, 500), in.CheckOutID,
                              nullIfBlank(in.RoomID, 10),
                              transfer ? QVariant(in.ToStorageID) : QVariant(QMetaType::fromType<int>()),
                              in.isQb == 1 ? 1 : 0, nullIfBlank(in.SellManagerID, 10),
                              // A transfer's movements all carry the document;
                              // a take-out's those of booked deposits.
                              transfer ? 1 : 0,
                              documentId > 0 ? QVariant(documentId) : QVariant(QMetaType::fromType<int>()),
                              in.OperatorIP, firstLine};
    const QString insert = QStringLiteral(
        "INSERT INTO BL_TBL_Draw_Detail (%1ConsignationID, ConsignationDetailID, WineMaterialID, CabinetID, "
        "OperationNumber, GoodsSign, POPHappenDate, POPEventID, POPDealWithPersonID, POPServeManID, "
        "POPDetail, OutCheckOutID, RoomID, ToStorageUnitID, isqb, PrintCount, POPSellManagerID, MaterialInOutID) "
        "SELECT %2d.ConsignationID, d.ConsignationDetailID, d.WineMaterialID, d.CabinetID, p.Quantity, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, "
        "CASE WHEN ? = 1 OR c.MaterialInOutID IS NOT NULL THEN CAST(? AS INTEGER) END "
        "FROM %3 p JOIN BL_TBL_Consignation_Detail d ON d.ConsignationDetailID = p.LineID "
        "JOIN BL_TBL_Consignation c ON c.ConsignationID = d.ConsignationID "
        "WHERE p.LineID %4 ? ORDER BY d.ConsignationDetailID");
    exec(db, insert.arg(QStringLiteral("DrawDetailID, "), QStringLiteral("?, "), pickedLines(table), QStringLiteral("=")),
         QVariantList{eventId} + values);
    exec(db, insert.arg(QString(), QString(), pickedLines(table), QStringLiteral(">")), values);
}

// Frees the cabinets of the event's lines that no longer hold goods. They
// are locked first (PostgreSQL; SQLite runs one writer at a time) and only
// then looked into, so a registration putting goods into one of them at the
// same time is either seen or comes after (and marks it in use).
void freeEmptiedCabinets(const QSqlDatabase &db, int eventId)
{
    const QString ofEvent = QStringLiteral("CabinetID IN (SELECT CabinetID FROM BL_TBL_Draw_Detail WHERE POPEventID = ?)");
    if (const QString lock = dialect(db).forUpdate(); !lock.isEmpty())
        exec(db, QStringLiteral("SELECT CabinetID FROM BL_TBL_ConsignCabinet WHERE %1 ORDER BY CabinetID%2").arg(ofEvent, lock),
             {eventId});
    exec(db,
         QStringLiteral("UPDATE BL_TBL_ConsignCabinet SET CabinetState = 1 WHERE %1 AND NOT EXISTS "
                        "(SELECT 1 FROM BL_TBL_Consignation_Detail d WHERE d.CabinetID = BL_TBL_ConsignCabinet.CabinetID "
                        " AND d.GoodsSign IN (0, 2) AND d.OperationNumber + d.DrawNumber + d.StoreNumber > 0)")
             .arg(ofEvent),
         {eventId});
}

} // namespace

ProcResult BL_HV_TempPOPConsignation_Ins(const QSqlDatabase &db, int consignationDetailId, Fixed2 quantity,
                                         const QString &ip)
{
    const ProcResult unusable = checkOutsideText({{QStringLiteral("工作站地址"), ip, kWorkstationAddressWidth}});
    if (!unusable.ok())
        return unusable;
    return runProcedure(db, [&] {
        if (ip.trimmed().isEmpty())
            return ProcResult::refuse(1, QStringLiteral("工作站地址为空，不能支取！"));
        if (quantity <= Fixed2())
            return ProcResult::refuse(1, QStringLiteral("支取数量必须大于0！"));
        if (quantity > kMaxLineQuantity)
            return ProcResult::refuse(1, QStringLiteral("支取数量不能超过%1！").arg(kMaxLineQuantity.toString()));
        if (!scalar(db, QStringLiteral("SELECT 1 FROM BL_TBL_Consignation_Detail WHERE ConsignationDetailID = ?"),
                    {consignationDetailId})
                 .isValid())
            return ProcResult::refuse(1, QStringLiteral("要支取的寄存物品已不存在，请重新查询！"));
        QSqlQuery q = exec(db,
                           QStringLiteral("INSERT INTO BL_TBL_TempPOPConsignation (IP, ConsignationDetailID, OperationNumber) "
                                          "VALUES (?, ?, CAST(? AS NUMERIC(10,2))) RETURNING TempPOPConsignationID"),
                           {ip, consignationDetailId, quantity.toParam()});
        q.next();
        ProcResult r;
        r.outputs.insert(QStringLiteral("TempPopConsignatioID"), q.value(0).toInt());
        return r;
    });
}

void ClearPendingTakeOut(const QSqlDatabase &db, const QString &ip)
{
    exec(db, QStringLiteral("DELETE FROM BL_TBL_TempPOPConsignation WHERE IP = ?"), {ip});
}

ProcResult BL_HV_POPConsignation_Draw(const QSqlDatabase &db, const POPConsignationDraw &in)
{
    const ProcResult refused = checkOutsideText({
        {QStringLiteral("经办人"), in.POPDealWithPersonID.trimmed(), 10},
        {QStringLiteral("服务员"), in.POPServeManID.trimmed(), 10},
        {QStringLiteral("销售经理"), in.SellManagerID.trimmed(), 10},
        {QStringLiteral("包厢"), in.RoomID.trimmed(), 10},
        {QStringLiteral("备注"), in.POPDetail.trimmed(), 500},
        {QStringLiteral("工作站地址"), in.OperatorIP, kWorkstationAddressWidth},
    });
    if (!refused.ok())
        return refused;
    return runProcedure(db, [&]() -> ProcResult {
        if (in.GoodsSign != GoodsTakenOut && in.GoodsSign != GoodsToStock)
            return ProcResult::refuse(1, QStringLiteral("支取类型无效！"));
        if (in.OperatorIP.trimmed().isEmpty())
            return ProcResult::refuse(1, QStringLiteral("工作站地址为空，不能支取！"));
        if (in.POPDealWithPersonID.trimmed().isEmpty())
            return ProcResult::refuse(1, QStringLiteral("经办人不可以为空"));
        return MoveOutOfPicks(db, PickTable::TakeOut, in,
                              {QStringLiteral("没有要支取的物品！"), QStringLiteral("入库仓库不能为空，请选择！")});
    });
}

ProcResult MoveOutOfPicks(const QSqlDatabase &db, PickTable table, const POPConsignationDraw &in,
                          const PickRefusals &refusals)
{
    bool emptiesLines = false;
    int firstLine = 0;
    const QString refusal = lockAndCheckLines(db, table, in, refusals, &emptiesLines, &firstLine);
    if (!refusal.isEmpty())
        return ProcResult::refuse(1, refusal);
    const EventDeposits deposits = lockDeposits(db, table, in.OperatorIP);
    const QDateTime moment = eventMoment(db, table, in.OperatorIP);
    takeFromLines(db, table, in);
    // The document first, so every row is written once with its keys.
    const int eventId = ReserveEventKey(db);
    const int documentId = InsertEventDocument(db, eventId, moment, deposits, in);
    insertMovements(db, table, in, moment, eventId, firstLine, documentId);
    InsertEventDocumentLines(db, documentId, eventId, in.GoodsSign == GoodsToStock);
    if (emptiesLines)
        freeEmptiedCabinets(db, eventId);
    exec(db, QStringLiteral("DELETE FROM %1 WHERE IP = ?").arg(pickTableName(table)), {in.OperatorIP});
    ProcResult r;
    r.outputs.insert(QStringLiteral("POPHappenDate"), moment);
    r.outputs.insert(QStringLiteral("POPEventID"), eventId);
    return r;
}


bool IsStorageUnitInUse(const QSqlDatabase &db, int storageUnitId)
{
    return scalar(db, QStringLiteral("SELECT 1 FROM BL_TBL_StorageUnit WHERE StorageUnitId = ? AND Status = 0"),
                  {storageUnitId})
        .isValid();
}

} // namespace dc::db

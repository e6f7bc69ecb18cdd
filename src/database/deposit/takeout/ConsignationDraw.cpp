#include "database/deposit/takeout/ConsignationDraw.h"

#include "database/engine/Dialect.h"
#include "database/deposit/Consignation.h"
#include "database/deposit/registration/Registration.h"
#include "database/deposit/stock/Stock.h"
#include "database/shared/TextParam.h"

#include <QList>

#include <algorithm>

namespace dc::db {

namespace {

// One line of the event, as the pending rows ask for it and as it stands.
struct EventLine {
    int detailId = 0;
    Fixed2 quantity;
    int depositId = 0;
    int materialId = 0;
    int cabinetId = 0;
    QString goodsName;
    // What the line holds as read in the event's transaction.
    Fixed2 deposited;
    Fixed2 drawn;
    Fixed2 stored;
    Fixed2 balance() const { return deposited + drawn + stored; }
    // The sums once the event took its quantity (a transfer to stock counts
    // as stored, anything else as drawn).
    Fixed2 drawnAfter(int goodsSign) const { return goodsSign == GoodsToStock ? drawn : drawn - quantity; }
    Fixed2 storedAfter(int goodsSign) const { return goodsSign == GoodsToStock ? stored - quantity : stored; }
    bool emptiedBy(int goodsSign) const { return (deposited + drawnAfter(goodsSign) + storedAfter(goodsSign)).isZero(); }
};

QString stateRefusal(int sign, const QString &name)
{
    switch (sign) {
    case GoodsTakenOut: return QStringLiteral("物品[%1]已支取").arg(name);
    case GoodsRemoved: return QStringLiteral("物品[%1]已过期移除").arg(name);
    case GoodsToStock: return QStringLiteral("物品[%1]已转入库").arg(name);
    default: return QStringLiteral("物品[%1]状态不可以支取").arg(name);
    }
}

// The pending rows of the workstation, one per line with their sum, in key
// order (the order in which the lines are then changed).
QList<EventLine> pendingLines(const QSqlDatabase &db, const QString &ip)
{
    QSqlQuery q = exec(db,
                       QStringLiteral("SELECT ConsignationDetailID, SUM(OperationNumber) FROM BL_TBL_TempPOPConsignation "
                                      "WHERE IP = ? GROUP BY ConsignationDetailID ORDER BY ConsignationDetailID"),
                       {ip});
    QList<EventLine> lines;
    while (q.next()) {
        EventLine l;
        l.detailId = q.value(0).toInt();
        l.quantity = Fixed2::fromVariant(q.value(1));
        lines << l;
    }
    return lines;
}

// Checks a line, as locked, against the quantity asked of it. An empty text
// when the line may give the quantity.
QString checkLine(const EventLine &l, int sign)
{
    const Fixed2 balance = l.balance();
    if (sign != GoodsInDeposit && sign != GoodsExpired)
        return stateRefusal(sign, l.goodsName);
    if (l.quantity <= Fixed2())
        return QStringLiteral("物品[%1]的支取数量必须大于0！").arg(l.goodsName);
    if (l.quantity > balance)
        return QStringLiteral("物品[%1]剩余数量为%2，不可以支取%3！请重新查询。")
            .arg(l.goodsName, balance.toString(), l.quantity.toString());
    return {};
}

// Locks the event's lines in ascending key order (so two events on
// overlapping lines queue instead of deadlocking), reads what each holds
// once the lock is had, and checks it; fills in deposit, goods and cabinet.
// An empty text when every line may give its quantity.
QString lockAndCheckLines(const QSqlDatabase &db, QList<EventLine> &lines)
{
    QVariantList ids;
    for (const EventLine &l : lines)
        ids << l.detailId;
    QSqlQuery q = exec(db,
                       QStringLiteral("SELECT d.ConsignationDetailID, d.ConsignationID, d.WineMaterialID, d.CabinetID, "
                                      "d.GoodsSign, m.MaterName, d.OperationNumber, d.DrawNumber, d.StoreNumber "
                                      "FROM BL_TBL_Consignation_Detail d "
                                      "JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = d.WineMaterialID "
                                      "WHERE d.ConsignationDetailID IN (%1) ORDER BY d.ConsignationDetailID%2")
                           .arg(placeholders(ids.size()), dialect(db).forUpdate(QStringLiteral("d"))),
                       ids);
    // Both lists are in key order.
    for (EventLine &l : lines) {
        if (!q.next() || q.value(0).toInt() != l.detailId)
            return QStringLiteral("要支取的寄存物品已不存在，请重新查询！");
        l.depositId = q.value(1).toInt();
        l.materialId = q.value(2).toInt();
        l.cabinetId = q.value(3).toInt();
        l.goodsName = q.value(5).toString();
        l.deposited = Fixed2::fromVariant(q.value(6));
        l.drawn = Fixed2::fromVariant(q.value(7));
        l.stored = Fixed2::fromVariant(q.value(8));
        const QString refusal = checkLine(l, q.value(4).toInt());
        if (!refusal.isEmpty())
            return refusal;
    }
    return {};
}

// Locks rows of `table` by `key` in ascending order (PostgreSQL; SQLite
// already runs one writer at a time). `table` and `key` come from code.
void lockInOrder(const QSqlDatabase &db, const QString &table, const QString &key, const QList<int> &ids)
{
    if (ids.isEmpty() || dialectOf(db) != Dialect::Postgres)
        return;
    QList<int> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    QVariantList args;
    for (const int id : sorted)
        args << id;
    exec(db,
         QStringLiteral("SELECT %2 FROM %1 WHERE %2 IN (%3) ORDER BY %2%4")
             .arg(table, key, placeholders(args.size()), dialect(db).forUpdate()),
         args);
}

// The event's moment: the server's second, or one after the latest moment
// of the deposits when that is not earlier (busy deposits run ahead of the
// clock), so (deposit, moment) names one event and events keep their order.
// The deposits are locked first, so events on the same deposits (even on
// different lines) pick their moments one after the other.
QDateTime eventMoment(const QSqlDatabase &db, const QList<int> &deposits)
{
    lockInOrder(db, QStringLiteral("BL_TBL_Consignation"), QStringLiteral("ConsignationID"), deposits);
    QVariantList ids;
    for (const int id : deposits)
        ids << id;
    QSqlQuery q = exec(db,
                       QStringLiteral("SELECT %1, (SELECT MAX(POPHappenDate) FROM BL_TBL_Draw_Detail "
                                      "WHERE ConsignationID IN (%2))")
                           .arg(dialect(db).now(), placeholders(ids.size())),
                       ids);
    q.next();
    const QDateTime now = toDateTime(q.value(0));
    const QDateTime latest = toDateTime(q.value(1));
    return latest.isValid() && latest >= now ? latest.addSecs(1) : now;
}

// Takes the quantity off the line, in hundredths, and writes the new sums
// only when the line still holds what was read (SQLite would add NUMERIC
// values as binary floating point). A line emptied by the event gets the
// event's state. False when the line changed meanwhile.
bool takeFromLine(const QSqlDatabase &db, const EventLine &l, int goodsSign)
{
    QSqlQuery q = exec(db,
                       QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET DrawNumber = CAST(? AS NUMERIC(10,2)), "
                                      "StoreNumber = CAST(? AS NUMERIC(10,2)), "
                                      "GoodsSign = CASE WHEN ? = 1 THEN ? ELSE GoodsSign END "
                                      "WHERE ConsignationDetailID = ? AND GoodsSign IN (0, 2) "
                                      "AND DrawNumber = CAST(? AS NUMERIC(10,2)) AND StoreNumber = CAST(? AS NUMERIC(10,2))"),
                       {l.drawnAfter(goodsSign).toParam(), l.storedAfter(goodsSign).toParam(), l.emptiedBy(goodsSign) ? 1 : 0,
                        goodsSign, l.detailId, l.drawn.toParam(), l.stored.toParam()});
    return q.numRowsAffected() == 1;
}

int insertMovement(const QSqlDatabase &db, const EventLine &l, const POPConsignationDraw &in, const QDateTime &moment,
                   const QVariant &eventId)
{
    QSqlQuery q = exec(
        db,
        QStringLiteral("INSERT INTO BL_TBL_Draw_Detail (ConsignationID, ConsignationDetailID, WineMaterialID, CabinetID, "
                       "OperationNumber, GoodsSign, POPHappenDate, POPEventID, POPDealWithPersonID, POPServeManID, "
                       "POPDetail, OutCheckOutID, RoomID, ToStorageUnitID, isqb, PrintCount, POPSellManagerID) "
                       "VALUES (?, ?, ?, ?, CAST(? AS NUMERIC(10,2)), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?) "
                       "RETURNING DrawDetailID"),
        {l.depositId, l.detailId, l.materialId, l.cabinetId, l.quantity.toParam(), in.GoodsSign, dateTimeParam(moment),
         eventId, nullIfBlank(in.POPDealWithPersonID, 10), nullIfBlank(in.POPServeManID, 10),
         nullIfBlank(in.POPDetail, 500), in.CheckOutID, nullIfBlank(in.RoomID, 10),
         in.GoodsSign == GoodsToStock ? QVariant(in.ToStorageID) : QVariant(), in.isQb == 1 ? 1 : 0,
         nullIfBlank(in.SellManagerID, 10)});
    q.next();
    return q.value(0).toInt();
}

// Frees the cabinets that no longer hold goods. They are locked first and
// only then looked into, so a registration putting goods into one of them
// at the same time is either seen or comes after (and marks it in use).
void freeEmptiedCabinets(const QSqlDatabase &db, const QList<int> &cabinets)
{
    if (cabinets.isEmpty())
        return;
    lockInOrder(db, QStringLiteral("BL_TBL_ConsignCabinet"), QStringLiteral("CabinetID"), cabinets);
    QVariantList ids;
    for (const int id : cabinets)
        ids << id;
    exec(db,
         QStringLiteral("UPDATE BL_TBL_ConsignCabinet SET CabinetState = 1 WHERE CabinetID IN (%1) AND NOT EXISTS "
                        "(SELECT 1 FROM BL_TBL_Consignation_Detail d WHERE d.CabinetID = BL_TBL_ConsignCabinet.CabinetID "
                        " AND d.GoodsSign IN (0, 2) AND d.OperationNumber + d.DrawNumber + d.StoreNumber > 0)")
             .arg(placeholders(ids.size())),
         ids);
}

// Books one event over `lines` (in key order, one per line): the line
// moves, their movements under one moment and event key, the cabinets
// emptied freed, and the event's stock document. The rules are checked on the locked lines; nothing is
// written when one refuses.
ProcResult moveOutOfLines(const QSqlDatabase &db, QList<EventLine> &lines, const POPConsignationDraw &in)
{
    const QString refusal = lockAndCheckLines(db, lines);
    if (!refusal.isEmpty())
        return ProcResult::refuse(1, refusal);
    QList<int> deposits;
    for (const EventLine &l : lines)
        if (!deposits.contains(l.depositId))
            deposits << l.depositId;
    const QDateTime moment = eventMoment(db, deposits);
    QVariant eventId;
    QList<int> emptiedCabinets;
    for (const EventLine &l : lines) {
        if (!takeFromLine(db, l, in.GoodsSign))
            return ProcResult::refuse(1, QStringLiteral("物品[%1]剩余数量不足，请重新查询！").arg(l.goodsName));
        const int movement = insertMovement(db, l, in, moment, eventId);
        if (!eventId.isValid()) {
            eventId = movement;
            exec(db, QStringLiteral("UPDATE BL_TBL_Draw_Detail SET POPEventID = ? WHERE DrawDetailID = ?"),
                 {movement, movement});
        }
        if (l.emptiedBy(in.GoodsSign) && !emptiedCabinets.contains(l.cabinetId))
            emptiedCabinets << l.cabinetId;
    }
    freeEmptiedCabinets(db, emptiedCabinets);
    BookEventStock(db, eventId.toInt(), deposits, in);
    ProcResult r;
    r.outputs.insert(QStringLiteral("POPHappenDate"), moment);
    r.outputs.insert(QStringLiteral("POPEventID"), eventId);
    return r;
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
        if (in.GoodsSign == GoodsToStock && !IsStorageUnitInUse(db, in.ToStorageID))
            return ProcResult::refuse(1, QStringLiteral("入库仓库不能为空，请选择！"));

        QList<EventLine> lines = pendingLines(db, in.OperatorIP);
        if (lines.isEmpty())
            return ProcResult::refuse(1, QStringLiteral("没有要支取的物品！"));
        ProcResult r = moveOutOfLines(db, lines, in);
        if (r.ok())
            exec(db, QStringLiteral("DELETE FROM BL_TBL_TempPOPConsignation WHERE IP = ?"), {in.OperatorIP});
        return r;
    });
}

ProcResult MoveOutOfLines(const QSqlDatabase &db, const QList<LineQuantity> &picks, const POPConsignationDraw &in)
{
    // The line moves take one entry per line, in key order.
    QList<LineQuantity> sorted = picks;
    std::sort(sorted.begin(), sorted.end(),
              [](const LineQuantity &a, const LineQuantity &b) { return a.detailId < b.detailId; });
    QList<EventLine> lines;
    for (const LineQuantity &p : sorted) {
        if (!lines.isEmpty() && lines.last().detailId == p.detailId) {
            lines.last().quantity = lines.last().quantity + p.quantity;
            continue;
        }
        EventLine l;
        l.detailId = p.detailId;
        l.quantity = p.quantity;
        lines << l;
    }
    return moveOutOfLines(db, lines, in);
}

bool IsStorageUnitInUse(const QSqlDatabase &db, int storageUnitId)
{
    return scalar(db, QStringLiteral("SELECT 1 FROM BL_TBL_StorageUnit WHERE StorageUnitId = ? AND Status = 0"),
                  {storageUnitId})
        .isValid();
}

} // namespace dc::db

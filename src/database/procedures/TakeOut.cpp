/*
 * Takes deposited goods out, either handed over or moved into a stock unit, as one event.
 * BL_HV_TempPOPConsignation_Ins stages line quantities per workstation address.
 * BL_HV_POPConsignation_Draw sums the staged rows per line, books them through moveOutOfLines, and
 * deletes the staged rows only when the event succeeds. MoveOutOfLines books picks the caller
 * supplies directly, with no staging. Booking checks every line first, then writes each line with
 * a guard against concurrent change, adds one movement per line under a shared moment and event
 * key, frees emptied cabinets and books the stock document.
 */
#include "database/procedures/TakeOut.h"

#include "database/Dialect.h"
#include "database/procedures/Consignation.h"
#include "database/procedures/Stock.h"
#include "database/procedures/TextParam.h"

#include <QList>
#include <QSet>
#include <QStringList>

namespace dc::db {

namespace {

// One line of the event, as the pending rows ask for it and as it stands.
struct EventLine {
    // Key of the deposit line. This and quantity are the only fields set before checkLine fills in
    // the rest.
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
    // Drawn and stored are signed offsets added to the deposited amount. Example: deposited 5,
    // drawn -2, stored 0 leaves 3.
    Fixed2 balance() const { return deposited + drawn + stored; }
};

// Blank input binds as an invalid QVariant. Other text is trimmed before it is cut to the column
// width, so leading spaces do not use up the width.
QVariant nullIfBlank(const QString &text, int width)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t.left(width));
}

// Chooses the refusal text for a line whose state no longer allows a take. States without a text
// of their own share the generic one.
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
    // Summing per line merges repeated staging. Example: staging 1 and then 2 of the same line
    // asks for 3.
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

// Checks one line against what it holds now; fills in its deposit, goods and
// cabinet. An empty text when the line may give the quantity.
QString checkLine(const QSqlDatabase &db, EventLine &l)
{
    QSqlQuery q = exec(db,
                       QStringLiteral("SELECT d.ConsignationID, d.WineMaterialID, d.CabinetID, d.GoodsSign, "
                                      "m.MaterName, d.OperationNumber, d.DrawNumber, d.StoreNumber "
                                      "FROM BL_TBL_Consignation_Detail d "
                                      "JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = d.WineMaterialID "
                                      "WHERE d.ConsignationDetailID = ?"),
                       {l.detailId});
    // The line may have been removed since it was staged or picked.
    if (!q.next())
        return QStringLiteral("要支取的寄存物品已不存在，请重新查询！");
    l.depositId = q.value(0).toInt();
    l.materialId = q.value(1).toInt();
    l.cabinetId = q.value(2).toInt();
    l.goodsName = q.value(4).toString();
    l.deposited = Fixed2::fromVariant(q.value(5));
    l.drawn = Fixed2::fromVariant(q.value(6));
    l.stored = Fixed2::fromVariant(q.value(7));
    const int sign = q.value(3).toInt();
    const Fixed2 balance = l.balance();
    // Only lines in deposit or already expired may give goods. The state is tested before the
    // quantity, so a closed line reports its state.
    if (sign != GoodsInDeposit && sign != GoodsExpired)
        return stateRefusal(sign, l.goodsName);
    if (l.quantity <= Fixed2())
        return QStringLiteral("物品[%1]的支取数量必须大于0！").arg(l.goodsName);
    // Example: with a balance of 3, asking for 3.5 refuses and shows both numbers; asking for 3
    // passes, and the take later empties the line.
    if (l.quantity > balance)
        return QStringLiteral("物品[%1]剩余数量为%2，不可以支取%3！请重新查询。")
            .arg(l.goodsName, balance.toString(), l.quantity.toString());
    return {};
}

// The event's moment: the server's second, moved on while another event of
// one of the deposits already has it, so (deposit, moment) names one event.
QDateTime eventMoment(const QSqlDatabase &db, const QSet<int> &deposits)
{
    // The moment is kept to the second, so two events of one deposit in the same second would
    // share a (deposit, moment) pair without the loop below.
    QDateTime moment = toDateTime(scalar(db, QStringLiteral("SELECT ") + dialect(db).now()));
    QStringList marks;
    QVariantList ids;
    for (const int id : deposits) {
        marks << QStringLiteral("?");
        ids << id;
    }
    const QString taken = QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Draw_Detail WHERE POPHappenDate = ? "
                                         "AND ConsignationID IN (%1)")
                              .arg(marks.join(QLatin1Char(',')));
    // Each pass counts the movements of these deposits at the candidate moment. The loop stops at
    // the first second no event of theirs uses.
    while (scalar(db, taken, QVariantList{dateTimeParam(moment)} + ids).toInt() > 0)
        moment = moment.addSecs(1);
    return moment;
}

// Takes the quantity off the line, in hundredths, and writes the new sums
// only when the line still holds what was read (SQLite would add NUMERIC
// values as binary floating point). A line emptied by the event gets the
// event's state. False when the line changed meanwhile.
bool takeFromLine(const QSqlDatabase &db, const EventLine &l, int goodsSign)
{
    // A take to stock lowers the stored offset; any other take lowers the drawn one. Example:
    // drawn -2 with a quantity of 1.5 gives -3.5.
    const bool toStock = goodsSign == GoodsToStock;
    const Fixed2 drawn = toStock ? l.drawn : l.drawn - l.quantity;
    const Fixed2 stored = toStock ? l.stored - l.quantity : l.stored;
    // Emptied is judged on the new sums, so the state changes only when this take uses up the last
    // of the line.
    const bool emptied = (l.deposited + drawn + stored).isZero();
    // The WHERE repeats the sums read earlier, so a line changed by another workstation since
    // checkLine matches no row. The new sums are bound as exact values rather than computed in
    // SQL.
    QSqlQuery q = exec(db,
                       QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET DrawNumber = CAST(? AS NUMERIC(10,2)), "
                                      "StoreNumber = CAST(? AS NUMERIC(10,2)), "
                                      "GoodsSign = CASE WHEN ? = 1 THEN ? ELSE GoodsSign END "
                                      "WHERE ConsignationDetailID = ? AND GoodsSign IN (0, 2) "
                                      "AND DrawNumber = CAST(? AS NUMERIC(10,2)) AND StoreNumber = CAST(? AS NUMERIC(10,2))"),
                       {drawn.toParam(), stored.toParam(), emptied ? 1 : 0, goodsSign, l.detailId, l.drawn.toParam(),
                        l.stored.toParam()});
    return q.numRowsAffected() == 1;
}

// Adds one movement row for the line. The stock unit is bound only for a take to stock, the app
// flag is stored as 0 or 1, and PrintCount starts at 0.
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

void freeEmptiedCabinet(const QSqlDatabase &db, int cabinetId)
{
    // Frees the cabinet only when none of its lines is still open and holding something, so a
    // cabinet that holds other goods keeps its state.
    exec(db,
         QStringLiteral("UPDATE BL_TBL_ConsignCabinet SET CabinetState = 1 WHERE CabinetID = ? AND NOT EXISTS "
                        "(SELECT 1 FROM BL_TBL_Consignation_Detail WHERE CabinetID = ? AND GoodsSign IN (0, 2) "
                        " AND OperationNumber + DrawNumber + StoreNumber > 0)"),
         {cabinetId, cabinetId});
}

// Books one event over `lines` (in key order, one per line): the line
// moves, their movements under one moment and event key, the cabinets
// emptied freed, and the event's stock document. The rules are checked on
// the lines as read in the transaction; nothing is written when one refuses.
ProcResult moveOutOfLines(const QSqlDatabase &db, QList<EventLine> &lines, const POPConsignationDraw &in)
{
    // First pass: every line is checked and filled in before anything is written. It also collects
    // the deposits that the moment and the stock booking need.
    QSet<int> deposits;
    for (EventLine &l : lines) {
        const QString refusal = checkLine(db, l);
        if (!refusal.isEmpty())
            return ProcResult::refuse(1, refusal);
        deposits.insert(l.depositId);
    }

    const QDateTime moment = eventMoment(db, deposits);
    QVariant eventId;
    QSet<int> cabinets;
    for (const EventLine &l : lines) {
        // Second pass, in key order. A line that lost quantity since the check refuses the whole
        // event.
        if (!takeFromLine(db, l, in.GoodsSign))
            return ProcResult::refuse(1, QStringLiteral("物品[%1]剩余数量不足，请重新查询！").arg(l.goodsName));
        const int movement = insertMovement(db, l, in, moment, eventId);
        // The first movement is inserted with a NULL event key and then made to point at itself.
        // Every later movement of the event reuses that key.
        if (!eventId.isValid()) {
            eventId = movement;
            exec(db, QStringLiteral("UPDATE BL_TBL_Draw_Detail SET POPEventID = ? WHERE DrawDetailID = ?"),
                 {movement, movement});
        }
        cabinets.insert(l.cabinetId);
    }
    // Cabinets are freed only after every line is written, so a cabinet holding several lines of
    // the event is tested once, on its final contents.
    for (const int cabinet : cabinets)
        freeEmptiedCabinet(db, cabinet);
    BookEventStock(db, eventId.toInt(), deposits.values(), in);

    ProcResult r;
    // The caller gets the moment and the event key, which together name the event's movements.
    r.outputs.insert(QStringLiteral("POPHappenDate"), moment);
    r.outputs.insert(QStringLiteral("POPEventID"), eventId);
    return r;
}

} // namespace

ProcResult BL_HV_TempPOPConsignation_Ins(const QSqlDatabase &db, int consignationDetailId, Fixed2 quantity,
                                         const QString &ip)
{
    return runProcedure(db, [&] {
        // Staged rows are keyed by workstation address, so rows staged under a blank address could
        // never be drawn.
        if (ip.trimmed().isEmpty())
            return ProcResult::refuse(1, QStringLiteral("工作站地址为空，不能支取！"));
        if (quantity <= Fixed2())
            return ProcResult::refuse(1, QStringLiteral("支取数量必须大于0！"));
        // Only the line's existence is checked here. Its state and balance are checked when the
        // staged rows are drawn.
        if (!scalar(db, QStringLiteral("SELECT 1 FROM BL_TBL_Consignation_Detail WHERE ConsignationDetailID = ?"),
                    {consignationDetailId})
                 .isValid())
            return ProcResult::refuse(1, QStringLiteral("要支取的寄存物品已不存在，请重新查询！"));
        QSqlQuery q = exec(db,
                           QStringLiteral("INSERT INTO BL_TBL_TempPOPConsignation (IP, ConsignationDetailID, OperationNumber) "
                                          "VALUES (?, ?, CAST(? AS NUMERIC(10,2))) RETURNING TempPOPConsignationID"),
                           {textParam(ip, 100), consignationDetailId, quantity.toParam()});
        q.next();
        ProcResult r;
        r.outputs.insert(QStringLiteral("TempPopConsignatioID"), q.value(0).toInt());
        return r;
    });
}

ProcResult BL_HV_POPConsignation_Draw(const QSqlDatabase &db, const POPConsignationDraw &in)
{
    return runProcedure(db, [&]() -> ProcResult {
        // Only a take-out or a transfer to stock is a valid event kind.
        if (in.GoodsSign != GoodsTakenOut && in.GoodsSign != GoodsToStock)
            return ProcResult::refuse(1, QStringLiteral("支取类型无效！"));
        if (in.OperatorIP.trimmed().isEmpty())
            return ProcResult::refuse(1, QStringLiteral("工作站地址为空，不能支取！"));
        if (in.POPDealWithPersonID.trimmed().isEmpty())
            return ProcResult::refuse(1, QStringLiteral("经办人不可以为空"));
        // A transfer to stock needs a storage unit with Status 0.
        if (in.GoodsSign == GoodsToStock && !IsStorageUnitInUse(db, in.ToStorageID))
            return ProcResult::refuse(1, QStringLiteral("入库仓库不能为空，请选择！"));

        QList<EventLine> lines = pendingLines(db, in.OperatorIP);
        if (lines.isEmpty())
            return ProcResult::refuse(1, QStringLiteral("没有要支取的物品！"));
        ProcResult r = moveOutOfLines(db, lines, in);
        // After a refusal the staged rows stay, so the operator can correct them and try again.
        if (r.ok())
            exec(db, QStringLiteral("DELETE FROM BL_TBL_TempPOPConsignation WHERE IP = ?"), {in.OperatorIP});
        return r;
    });
}

// Unlike the procedures above, this opens no transaction of its own. The picks are checked and
// booked exactly as staged lines are.
ProcResult MoveOutOfLines(const QSqlDatabase &db, const QList<LineQuantity> &picks, const POPConsignationDraw &in)
{
    QList<EventLine> lines;
    for (const LineQuantity &p : picks) {
        EventLine l;
        l.detailId = p.detailId;
        l.quantity = p.quantity;
        lines << l;
    }
    return moveOutOfLines(db, lines, in);
}

// True only when a unit with this key exists and has Status 0.
bool IsStorageUnitInUse(const QSqlDatabase &db, int storageUnitId)
{
    return scalar(db, QStringLiteral("SELECT 1 FROM BL_TBL_StorageUnit WHERE StorageUnitId = ? AND Status = 0"),
                  {storageUnitId})
        .isValid();
}

} // namespace dc::db

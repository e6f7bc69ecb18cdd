/*
 * Keeps a workstation's picks for a batch transfer to stock in BL_TBL_BatchToStockTemp and then
 * performs the transfer. BL_HV_BatchToStock_SaveToTemp checks the address and deal sign and turns
 * the voucher id or id list into deposit ids. Inside runProcedure it either clears the
 * workstation's rows or repicks those deposits in chunks. BL_HV_BatchToStock checks text widths
 * and the required staff, builds a GoodsToStock draw event and hands the picks to MoveOutOfPicks,
 * the take-out's path; with no picks that refuses with the first message given.
 */
#include "database/deposit/stock/BatchToStock.h"

#include "database/deposit/Consignation.h"
#include "database/deposit/stock/Stock.h"
#include "database/deposit/takeout/ConsignationDraw.h"
#include "database/shared/TextParam.h"

#include <QStringList>

namespace dc::db {

namespace {

// Deposit ids per statement: well inside both databases' limits on bound
// values, and above any voucher list the window shows.
constexpr qsizetype kIdsPerStatement = 10000;

// "12,13," -> {12, 13}; false when a piece is not a positive number.
bool parseIdList(const QString &text, QList<int> *ids)
{
    QStringList pieces = text.split(QLatin1Char(','));
    // The trailing comma leaves an empty last piece, so "12,13," splits to "12", "13", "" and the
    // empty piece is dropped; an empty text yields no ids and true.
    if (pieces.last().trimmed().isEmpty())
        pieces.removeLast();
    for (const QString &piece : pieces) {
        const QString p = piece.trimmed();
        bool ok = !p.isEmpty();
        // Only digits pass, so "+5" or "-3" is refused before toInt is tried.
        for (const QChar c : p)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        // toInt can still fail on overflow, e.g. "99999999999" clears ok and the list is refused.
        const int id = ok ? p.toInt(&ok) : 0;
        if (!ok || id <= 0)
            return false;
        *ids << id;
    }
    return true;
}

// Removes the picks of the deposits `ids` and, when `add`, picks their lines
// again as they stand now, so a voucher is never picked twice.
void repick(const QSqlDatabase &db, const QString &ip, const QList<int> &ids, bool add)
{
    // 12000 ids run as two chunks of 10000 and 2000, each with its own delete and insert.
    for (qsizetype from = 0; from < ids.size(); from += kIdsPerStatement) {
        const QList<int> chunk = ids.mid(from, kIdsPerStatement);
        QVariantList args;
        for (const int id : chunk)
            args << id;
        // Deleting before inserting is what keeps a voucher added twice from being picked twice.
        exec(db,
             QStringLiteral("DELETE FROM BL_TBL_BatchToStockTemp WHERE IP = ? AND ConsignationDetailID IN "
                            "(SELECT ConsignationDetailID FROM BL_TBL_Consignation_Detail WHERE ConsignationID IN (%1))")
                 .arg(placeholders(chunk.size())),
             QVariantList{ip} + args);
        // Each pick's quantity is the line's whole balance at this moment; lines in state 0 or 2
        // with a balance above zero are the only ones picked.
        if (add)
            exec(db,
                 QStringLiteral("INSERT INTO BL_TBL_BatchToStockTemp (IP, ConsignationDetailID, OperationNumber) "
                                "SELECT ?, d.ConsignationDetailID, ROUND(d.OperationNumber + d.DrawNumber + d.StoreNumber, 2) "
                                "FROM BL_TBL_Consignation_Detail d WHERE d.ConsignationID IN (%1) AND d.GoodsSign IN (0, 2) "
                                "AND ROUND(d.OperationNumber + d.DrawNumber + d.StoreNumber, 2) > 0 "
                                "ORDER BY d.ConsignationDetailID")
                     .arg(placeholders(chunk.size())),
                 QVariantList{ip} + args);
    }
}

} // namespace

ProcResult BL_HV_BatchToStock_SaveToTemp(const QSqlDatabase &db, const QString &MachineIP, int DealSign,
                                         int ConsignationID, const QString &ConsignationIDList)
{
    if (MachineIP.trimmed().isEmpty())
        return ProcResult::refuse(1, QStringLiteral("工作站地址为空，不能选择转入库物品！"));
    // The address is checked against its column width before any statement runs.
    if (ProcResult r = checkOutsideText({{QStringLiteral("工作站地址"), MachineIP, kWorkstationAddressWidth}}); !r.ok())
        return r;
    QList<int> ids;
    switch (DealSign) {
    case PickRemoveVoucher:
    case PickAddVoucher: ids << ConsignationID; break;
    case PickAddVouchers:
        if (!parseIdList(ConsignationIDList, &ids))
            return ProcResult::refuse(1, QStringLiteral("寄存单列表格式不正确！"));
        break;
    // PickClear ignores both the id and the list.
    case PickClear: break;
    default: return ProcResult::refuse(1, QStringLiteral("处理标志无效！"));
    }
    return runProcedure(db, [&]() -> ProcResult {
        if (DealSign == PickClear)
            exec(db, QStringLiteral("DELETE FROM BL_TBL_BatchToStockTemp WHERE IP = ?"), {MachineIP});
        else
            repick(db, MachineIP, ids, DealSign != PickRemoveVoucher);
        return {};
    });
}

ProcResult BL_HV_BatchToStock(const QSqlDatabase &db, const BatchToStockInput &in)
{
    // Refused whole, as the take-out refuses them: a staff id or remark the
    // columns cannot hold is never cut down to someone else's.
    const ProcResult unusable = checkOutsideText({{QStringLiteral("工作站地址"), in.MachineIP, kWorkstationAddressWidth},
                                                  {QStringLiteral("经办人"), in.Operator.trimmed(), 10},
                                                  {QStringLiteral("服务员"), in.ServerMan.trimmed(), 10},
                                                  {QStringLiteral("备注"), in.Remark.trimmed(), 500}});
    if (!unusable.ok())
        return unusable;
    return runProcedure(db, [&]() -> ProcResult {
        // Width checks pass blank texts, so emptiness is refused here, in this order: address,
        // handling staff, waiter.
        if (in.MachineIP.trimmed().isEmpty())
            return ProcResult::refuse(1, QStringLiteral("工作站地址为空，不能转入库！"));
        if (in.Operator.trimmed().isEmpty())
            return ProcResult::refuse(1, QStringLiteral("经办人不能为空，请选择！"));
        if (in.ServerMan.trimmed().isEmpty())
            return ProcResult::refuse(1, QStringLiteral("服务员不能为空，请选择！"));
        POPConsignationDraw event;
        event.GoodsSign = GoodsToStock;
        // A code that is not a number becomes 0, which MoveOutOfPicks then refuses with the unit
        // message, as it does any unknown or stopped unit.
        event.ToStorageID = storageUnitCode(in.StockID);
        event.OperatorIP = in.MachineIP;
        event.POPDealWithPersonID = in.Operator;
        event.POPServeManID = in.ServerMan;
        event.POPDetail = in.Remark;
        return MoveOutOfPicks(db, PickTable::BatchToStock, event,
                              {QStringLiteral("请选择要转入库的物品！"), QStringLiteral("入库仓库不存在或已停用，请重新选择！")});
    });
}

} // namespace dc::db

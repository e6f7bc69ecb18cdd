#include "database/deposit/registration/Registration.h"

#include "database/engine/Dialect.h"
#include "database/engine/ServerClock.h"
#include "database/shared/TextParam.h"
#include "database/deposit/Consignation.h"
#include "database/deposit/online/OnlineOrders.h"
#include "database/deposit/stock/Stock.h"

#include <QSet>

#include <limits>

namespace dc::db {

namespace {

// The ids among `ids` that `sql` (ending in "IN (") finds.
QSet<int> existing(const QSqlDatabase &db, const QString &sql, const QList<int> &ids)
{
    QVariantList args;
    for (int id : ids)
        args << id;
    QSqlQuery q = exec(db, sql + placeholders(ids.size()) + QLatin1Char(')'), args);
    QSet<int> found;
    while (q.next())
        found.insert(q.value(0).toInt());
    return found;
}

QString linePrefix(qsizetype index, qsizetype count)
{
    return count > 1 ? QStringLiteral("第%1行：").arg(index + 1) : QString();
}

// Every rule a pending line must meet, checked for all lines with two reads.
ProcResult checkLines(const QSqlDatabase &db, const QString &ip, const QList<PendingLine> &lines, const QDate &today)
{
    if (ip.trimmed().isEmpty())
        return ProcResult::refuse(1, QStringLiteral("工作站地址为空，不能登记寄存物品"));
    if (lines.isEmpty())
        return ProcResult::refuse(1, QStringLiteral("没有相关寄存物品"));
    QList<int> cabinetIds;
    QList<int> goodsIds;
    for (const PendingLine &l : lines) {
        cabinetIds << l.cabinetId;
        goodsIds << l.wineMaterialId;
    }
    const QSet<int> cabinets = existing(
        db, QStringLiteral("SELECT CabinetID FROM BL_TBL_ConsignCabinet WHERE CabineSign = 0 AND CabinetID IN ("), cabinetIds);
    const QSet<int> goods
        = existing(db, QStringLiteral("SELECT WineMaterialID FROM BL_TBL_MaterialCode WHERE WineMaterialID IN ("), goodsIds);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const PendingLine &l = lines.at(i);
        const QString at = linePrefix(i, lines.size());
        if (!cabinets.contains(l.cabinetId))
            return ProcResult::refuse(1, at + QStringLiteral("存柜不存在或已停用,请重新录入"));
        if (!goods.contains(l.wineMaterialId))
            return ProcResult::refuse(1, at + QStringLiteral("寄存物品不存在"));
        if (l.quantity.hundredths() <= 0)
            return ProcResult::refuse(1, at + QStringLiteral("寄存数量必须大于0"));
        if (l.quantity > kMaxLineQuantity)
            return ProcResult::refuse(1, at + QStringLiteral("寄存数量不能超过%1").arg(kMaxLineQuantity.toString()));
        const ProcResult refused = checkOutsideText(
            {{at + QStringLiteral("寄存类型"), l.detailType, 100}, {at + QStringLiteral("寄存备注"), l.detailRemark, 500}});
        if (!refused.ok())
            return refused;
        if (!l.endDate.isValid() || l.endDate.date() < today)
            return ProcResult::refuse(1, at + QStringLiteral("过期期限不可以小于当前时间"));
    }
    return {};
}

QVariantList lineArgs(const QString &ip, const PendingLine &l)
{
    return {ip, l.cabinetId, l.wineMaterialId, l.quantity.toParam(), dateTimeParam(l.endDate),
            l.detailType, l.detailRemark};
}

const QString kInsertPending = QStringLiteral(
    "INSERT INTO BL_TBL_TempRegisterConsignation (IP, CabinetID, WineMaterialID, MaterNum, EndDate, DetailType, "
    "DetailRemark) VALUES ");
const QString kPendingValues = QStringLiteral("(?,?,?,?,?,?,?)");

bool isTenDigits(const QString &v)
{
    if (v.size() != 10)
        return false;
    for (const QChar c : v)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

ProcResult BL_HV_TempRegisterConsignationO_Ins(const QSqlDatabase &db, const QString &ip, const PendingLine &line)
{
    return runProcedure(db, [&] {
        ProcResult r = checkLines(db, ip, {line}, serverNow(db).date());
        if (!r.ok())
            return r;
        QSqlQuery q = exec(db, kInsertPending + kPendingValues + QStringLiteral(" RETURNING TempRegisterConsignatioID"),
                           lineArgs(ip, line));
        q.next();
        r.outputs.insert(QStringLiteral("TempRegisterConsignatioID"), q.value(0).toInt());
        return r;
    });
}

ProcResult SavePendingLines(const QSqlDatabase &db, const QString &ip, const QList<PendingLine> &lines)
{
    return runProcedure(db, [&] {
        ProcResult r = checkLines(db, ip, lines, serverNow(db).date());
        if (!r.ok())
            return r;
        exec(db, QStringLiteral("DELETE FROM BL_TBL_TempRegisterConsignation WHERE IP = ?"), {ip});
        QVariantList args;
        for (const PendingLine &l : lines)
            args << lineArgs(ip, l);
        exec(db, kInsertPending + placeholders(lines.size(), kPendingValues), args);
        return r;
    });
}

ProcResult BL_HV_Consignation(const QSqlDatabase &db, const ConsignationInput &in)
{
    const ProcResult refused = checkOutsideText({
        // The voucher's length has its own rule and message below.
        {QStringLiteral("寄存单号"), in.voucher.trimmed(), std::numeric_limits<int>::max()},
        {QStringLiteral("寄存人"), in.clientName, 16},
        {QStringLiteral("联系电话"), in.clientTelephone.trimmed(), 30},
        {QStringLiteral("经办人"), in.dealWithPerson, 10},
        {QStringLiteral("服务员"), in.serveManId, 10},
        {QStringLiteral("销售经理"), in.sellManagerId, 10},
        {QStringLiteral("包厢"), in.roomId.trimmed(), 10},
        {QStringLiteral("备注"), in.detail.trimmed(), 500},
        {QStringLiteral("确认人"), in.sureId, 10},
    });
    if (!refused.ok())
        return refused;
    return runProcedure(db, [&]() -> ProcResult {
        if (in.ip.trimmed().isEmpty())
            return ProcResult::refuse(1, QStringLiteral("工作站地址为空，不能保存寄存单"));
        // An online order is confirmed once: its row is held from here to
        // the end, so a second confirmation waits and is then refused.
        if (in.onlineBillId > 0) {
            const ProcResult order = LockPendingOrder(db, in.onlineBillId);
            if (!order.ok())
                return order;
        }
        const QDateTime now = serverNow(db);
        const QDate today = now.date();

        QSqlQuery pending = exec(db,
                                 QStringLiteral("SELECT t.MaterNum, t.EndDate, c.CabinetID, c.CabineSign, m.WineMaterialID "
                                                "FROM BL_TBL_TempRegisterConsignation t "
                                                "LEFT JOIN BL_TBL_ConsignCabinet c ON c.CabinetID = t.CabinetID "
                                                "LEFT JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = t.WineMaterialID "
                                                "WHERE t.IP = ? ORDER BY t.TempRegisterConsignatioID"),
                                 {in.ip});
        int count = 0;
        while (pending.next()) {
            const QString at = QStringLiteral("第%1行：").arg(++count);
            if (pending.value(2).isNull() || pending.value(3).toInt() != 0)
                return ProcResult::refuse(1, at + QStringLiteral("存柜不存在或已停用,请重新录入"));
            if (pending.value(4).isNull())
                return ProcResult::refuse(1, at + QStringLiteral("寄存物品不存在"));
            if (Fixed2::fromVariant(pending.value(0)).hundredths() <= 0)
                return ProcResult::refuse(1, at + QStringLiteral("寄存数量必须大于0"));
            if (toDateTime(pending.value(1)).date() < today)
                return ProcResult::refuse(1, at + QStringLiteral("过期期限不可以小于当前时间"));
        }
        if (count == 0)
            return ProcResult::refuse(1, QStringLiteral("没有相关寄存物品"));

        QVariant cardNum(QMetaType::fromType<QString>());
        if (in.memberId > 0) {
            QSqlQuery m = exec(db, QStringLiteral("SELECT CardNum FROM RAZ_TBL_Customer WHERE MemberID = ? AND Status = 0"),
                               {in.memberId});
            if (!m.next())
                return ProcResult::refuse(1, QStringLiteral("该会员不存在，请重新读卡！"));
            cardNum = m.value(0);
            if (in.clientId > 0 && in.clientId != in.memberId)
                return ProcResult::refuse(1, QStringLiteral("寄存人与挂靠会员不是同一人，请重新选择寄存人"));
        }

        QString voucher = in.voucher.trimmed();
        if (voucher.isEmpty() || voucher.size() > 10)
            return ProcResult::refuse(1, QStringLiteral("寄存单号必须为1到10个字符"));
        // A number proposed before midnight belongs to yesterday's sequence.
        if (isTenDigits(voucher) && voucher.left(6) != today.toString(QStringLiteral("yyMMdd"))) {
            const ProcResult next = NextConsignationVoucher(db, today);
            if (!next.ok())
                return next;
            voucher = next.outputs.value(QStringLiteral("ConsignationVoucher")).toString();
        }
        const ProcResult taken = ProcResult::refuse(
            kVoucherTaken, QStringLiteral("当前寄存单号重复，系统将重新获取寄存单号。\n\r请重新保存。"));
        if (scalar(db, QStringLiteral("SELECT 1 FROM BL_TBL_Consignation WHERE ConsignationVoucher = ?"), {voucher}).isValid())
            return taken;

        if (in.onlineBillId > 0) {
            const ProcResult confirmed = ConfirmPendingOrder(db, in.onlineBillId, in.sureId, voucher);
            if (!confirmed.ok())
                return confirmed;
        }

        int consignationId = 0;
        try {
            QSqlQuery h = exec(
                db,
                QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate, CheckOutID, ClientName, "
                               "ClientTelephone, DealWithPerson, ServeManID, SellManagerID, RoomID, Detail, MemberID, CardNum, "
                               "ClientID, isqb, onlinebillid, SureID, PrintCount, WriteCardTime) "
                               "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,0) RETURNING ConsignationID"),
                {voucher, dateTimeParam(now), in.checkOutId, in.clientName, nullIfBlank(in.clientTelephone, 30),
                 nullIfBlank(in.dealWithPerson, 10), nullIfBlank(in.serveManId, 10), nullIfBlank(in.sellManagerId, 10),
                 nullIfBlank(in.roomId, 10), in.detail.trimmed(), std::max(in.memberId, 0), cardNum,
                 std::max(in.clientId, 0), in.isqb == 1 ? 1 : 0,
                 in.onlineBillId > 0 ? QVariant(in.onlineBillId) : QVariant(QMetaType::fromType<int>()),
                 nullIfBlank(in.sureId, 10)});
            h.next();
            consignationId = h.value(0).toInt();
        } catch (const SqlFailure &f) {
            if (f.isUniqueViolation())
                return taken;
            throw;
        }

        exec(db,
             QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, "
                            "OperationNumber, EndDate, DetailType, DetailRemark, IsInt) "
                            "SELECT ?, p.WineMaterialID, p.CabinetID, p.MaterNum, p.EndDate, p.DetailType, p.DetailRemark, "
                            "COALESCE((SELECT MAX(t.IsInt) FROM BL_TBL_DetailType t WHERE t.DetailType = p.DetailType), 0) "
                            "FROM BL_TBL_TempRegisterConsignation p WHERE p.IP = ? ORDER BY p.TempRegisterConsignatioID"),
             {consignationId, in.ip});
        // Every cabinet used is locked (in key order), not only the free ones:
        // a take-out emptying one of them at the same time then either sees
        // these lines or frees it before this marks it in use again.
        exec(db,
             QStringLiteral("UPDATE BL_TBL_ConsignCabinet SET CabinetState = 2 WHERE CabinetState = 1 AND CabinetID IN "
                            "(SELECT CabinetID FROM BL_TBL_ConsignCabinet WHERE CabinetID IN "
                            " (SELECT CabinetID FROM BL_TBL_TempRegisterConsignation WHERE IP = ?) "
                            " ORDER BY CabinetID%1)")
                 .arg(dialect(db).forUpdate()),
             {in.ip});
        exec(db, QStringLiteral("DELETE FROM BL_TBL_TempRegisterConsignation WHERE IP = ?"), {in.ip});
        BookNewDeposit(db, consignationId, in.ip);

        ProcResult r;
        r.outputs.insert(QStringLiteral("ConsignationVoucher"), voucher);
        r.outputs.insert(QStringLiteral("ConsignationID"), consignationId);
        return r;
    });
}

} // namespace dc::db

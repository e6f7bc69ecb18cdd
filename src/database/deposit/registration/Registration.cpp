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

// The rules of one line, in their order; `at` starts every refusal.
ProcResult lineRefusal(const PendingLine &l, const QString &at, bool cabinetKnown, bool goodsKnown, const QDate &today)
{
    if (!cabinetKnown)
        return ProcResult::refuse(1, at + QStringLiteral("存柜不存在或已停用,请重新录入"));
    if (!goodsKnown)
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
    return {};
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
        if (ProcResult refused = lineRefusal(l, linePrefix(i, lines.size()), cabinets.contains(l.cabinetId),
                                             goods.contains(l.wineMaterialId), today);
            !refused.ok())
            return refused;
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

ProcResult voucherTaken()
{
    return ProcResult::refuse(kVoucherTaken,
                              QStringLiteral("当前寄存单号重复，系统将重新获取寄存单号。\n\r请重新保存。"));
}

bool isTenDigits(const QString &v)
{
    if (v.size() != 10)
        return false;
    for (const QChar c : v)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}


ProcResult checkInputText(const ConsignationInput &in)
{
    return checkOutsideText({
        // The voucher's length has its own rule and message below.
        {QStringLiteral("寄存单号"), in.voucher.value_or(QString()).trimmed(), std::numeric_limits<int>::max()},
        {QStringLiteral("寄存人"), in.clientName, 16},
        {QStringLiteral("联系电话"), in.clientTelephone.trimmed(), 30},
        {QStringLiteral("经办人"), in.dealWithPerson, 10},
        {QStringLiteral("服务员"), in.serveManId, 10},
        {QStringLiteral("销售经理"), in.sellManagerId, 10},
        {QStringLiteral("包厢"), in.roomId.trimmed(), 10},
        {QStringLiteral("备注"), in.detail.trimmed(), 500},
        {QStringLiteral("确认人"), in.sureId, 10},
    });
}

// The lines as the rows (n, cabinet, goods) of a VALUES list, n counted
// from 1, with their values appended to `args`; its columns are column1,
// column2 and column3 on both databases.
QString lineRows(const QList<PendingLine> &lines, QVariantList &args)
{
    QStringList rows;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        rows << QStringLiteral("(CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS INTEGER))");
        args << int(i + 1) << lines[i].cabinetId << lines[i].wineMaterialId;
    }
    return QStringLiteral("VALUES ") + rows.join(QLatin1Char(','));
}

// The line's type, as its position among `types` (added when new); a null
// type and an empty one stay apart, as they bind apart.
qsizetype typeIndex(QStringList &types, const QString &type)
{
    for (qsizetype i = 0; i < types.size(); ++i)
        if (types.at(i) == type && types.at(i).isNull() == type.isNull())
            return i;
    types << type;
    return types.size() - 1;
}

// What a deposit's rules need from the database, read in one statement.
struct DepositFacts {
    QDateTime now;
    bool livingMember = false;
    QVariant cardNum;
    QVariant storageUnit;   // of the workstation; null when it has none
    int firstMissingCabinet = 0;  // line number, 0 when none
    int firstMissingGoods = 0;
    QList<int> isInt;  // of each line, from its type (0 when the type is unknown)
};

// Reads what the deposit's rules need and, on PostgreSQL, locks the
// cabinets of the lines in key order (the order of every save that marks
// cabinets): the statement that then marks them reads their states as they
// are under the locks. A take-out emptying one of them at the same time has
// either freed it by then or waits for this deposit and sees its lines.
// (SQLite runs one writer at a time.)
DepositFacts readFacts(const QSqlDatabase &db, const ConsignationInput &in, const QList<PendingLine> &lines)
{
    QVariantList args;
    const QString rows = lineRows(lines, args);
    QString lockCabinets;
    if (const QString lock = dialect(db).forUpdate(); !lock.isEmpty())
        lockCabinets = QStringLiteral(", k AS (SELECT CabinetID FROM BL_TBL_ConsignCabinet WHERE CabinetID IN "
                                      "(SELECT column2 FROM v) ORDER BY CabinetID%1)")
                           .arg(lock);
    args << in.memberId << in.memberId << in.ip;
    QStringList types;
    QList<qsizetype> typeOfLine;
    for (const PendingLine &l : lines)
        typeOfLine << typeIndex(types, l.detailType);
    QString isIntOfTypes;
    for (const QString &type : types) {
        isIntOfTypes += QStringLiteral(", (SELECT MAX(t.IsInt) FROM BL_TBL_DetailType t WHERE t.DetailType = ?)");
        args << type;
    }
    QSqlQuery q = exec(db,
                       QStringLiteral("WITH v AS (%1)%4 SELECT %2, "
                                      "(SELECT COUNT(*) FROM RAZ_TBL_Customer WHERE MemberID = ? AND Status = 0), "
                                      "(SELECT MAX(CardNum) FROM RAZ_TBL_Customer WHERE MemberID = ? AND Status = 0), "
                                      "(SELECT s.StorageUnitID FROM BL_TBL_MachineUse m "
                                      " JOIN BL_TBL_StorageUnit s ON s.StorageUnitID = m.StorageUnitID WHERE m.MachineIP = ?), "
                                      "(SELECT MIN(v.column1) FROM v WHERE NOT EXISTS (SELECT 1 FROM BL_TBL_ConsignCabinet c "
                                      " WHERE c.CabinetID = v.column2 AND c.CabineSign = 0)), "
                                      "(SELECT MIN(v.column1) FROM v WHERE NOT EXISTS (SELECT 1 FROM BL_TBL_MaterialCode m "
                                      " WHERE m.WineMaterialID = v.column3))%3%5")
                           .arg(rows, dialect(db).now(), isIntOfTypes, lockCabinets,
                                lockCabinets.isEmpty() ? QString() : QStringLiteral(", (SELECT COUNT(*) FROM k)")),
                       args);
    q.next();
    DepositFacts facts{toDateTime(q.value(0)), q.value(1).toInt() > 0,
                       q.value(2).isNull() ? QVariant(QMetaType::fromType<QString>()) : q.value(2), q.value(3),
                       q.value(4).toInt(), q.value(5).toInt(), {}};
    for (const qsizetype type : typeOfLine)
        facts.isInt << q.value(int(6 + type)).toInt();
    return facts;
}

// The rules of one line of a deposit, in their order; the line number `n`
// counts from 1 and starts every refusal.
ProcResult checkLine(const PendingLine &l, int n, const DepositFacts &facts)
{
    return lineRefusal(l, QStringLiteral("第%1行：").arg(n), facts.firstMissingCabinet != n,
                       facts.firstMissingGoods != n, facts.now.date());
}

// Writes the deposit: its header (its time is the server's clock), its
// lines, and the free cabinets among those used marked in use; the new
// deposit's id. The cabinets are locked already (readFacts), so their
// states are read here as they stand under the locks. PostgreSQL gets the
// three writes in one statement, one round trip to the server instead of
// three; a voucher already taken fails it as a unique violation either way.
int writeDeposit(const QSqlDatabase &db, const ConsignationInput &in, const QString &voucher, const DepositFacts &facts,
                 const QList<PendingLine> &lines)
{
    const QVariantList headerArgs{
        voucher, dateTimeParam(facts.now), in.checkOutId, in.clientName, nullIfBlank(in.clientTelephone, 30),
        nullIfBlank(in.dealWithPerson, 10), nullIfBlank(in.serveManId, 10), nullIfBlank(in.sellManagerId, 10),
        nullIfBlank(in.roomId, 10), in.detail.trimmed(), std::max(in.memberId, 0),
        in.memberId > 0 ? facts.cardNum : QVariant(QMetaType::fromType<QString>()), std::max(in.clientId, 0),
        in.isqb == 1 ? 1 : 0, in.onlineBillId > 0 ? QVariant(in.onlineBillId) : QVariant(QMetaType::fromType<int>()),
        nullIfBlank(in.sureId, 10)};
    const QString header = QStringLiteral(
        "INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate, CheckOutID, ClientName, "
        "ClientTelephone, DealWithPerson, ServeManID, SellManagerID, RoomID, Detail, MemberID, CardNum, "
        "ClientID, isqb, onlinebillid, SureID, PrintCount, WriteCardTime) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,0) RETURNING ConsignationID");
    // The lines' insert, each line's deposit id given by the SQL `deposit`
    // (with the value `depositId` bound for it, when valid).
    const auto insertLines = [&](const QString &deposit, const QVariant &depositId, QVariantList *args) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const PendingLine &l = lines.at(i);
            if (depositId.isValid())
                *args << depositId;
            *args << l.wineMaterialId << l.cabinetId << l.quantity.toParam() << dateTimeParam(l.endDate) << l.detailType
                  << l.detailRemark << facts.isInt.at(i);
        }
        return QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, "
                              "OperationNumber, EndDate, DetailType, DetailRemark, IsInt) VALUES %1")
            .arg(placeholders(lines.size(), QStringLiteral("(%1, ?, ?, ?, ?, ?, ?, ?)").arg(deposit)));
    };
    QVariantList cabinetArgs;
    for (const PendingLine &l : lines)
        if (!cabinetArgs.contains(l.cabinetId))
            cabinetArgs << l.cabinetId;
    const QString cabinets
        = QStringLiteral("UPDATE BL_TBL_ConsignCabinet SET CabinetState = 2 WHERE CabinetState = 1 AND CabinetID IN (%1)")
              .arg(placeholders(cabinetArgs.size()));

    if (dialectOf(db) == Dialect::Postgres) {
        QVariantList args = headerArgs;
        const QString linesSql = insertLines(QStringLiteral("(SELECT ConsignationID FROM h)"), {}, &args);
        QSqlQuery q = exec(db,
                           QStringLiteral("WITH h AS (%1), l AS (%2), c AS (%3) SELECT ConsignationID FROM h")
                               .arg(header, linesSql, cabinets),
                           args + cabinetArgs);
        q.next();
        return q.value(0).toInt();
    }
    QSqlQuery h = exec(db, header, headerArgs);
    h.next();
    const int consignationId = h.value(0).toInt();
    QVariantList args;
    const QString linesSql = insertLines(QStringLiteral("?"), consignationId, &args);
    exec(db, linesSql, args);
    exec(db, cabinets, cabinetArgs);
    return consignationId;
}

// The number the deposit is saved under, on the server's day `today`, settled
// under the numbering lock: the number proposed afresh, or the one typed,
// which 999 answers when it is taken. The lock comes after the save's row
// locks (its cabinets, in readFacts) and its rules, and holds to the commit:
// saves queue on it for their few last statements only.
ProcResult settleVoucher(const QSqlDatabase &db, const std::optional<QString> &typed, const QDate &today)
{
    const QString voucher = typed.value_or(QString()).trimmed();
    if (typed && (voucher.isEmpty() || voucher.size() > 10))
        return ProcResult::refuse(1, QStringLiteral("寄存单号必须为1到10个字符"));
    LockVoucherNumbering(db);
    // A ten-digit number of another day would go on with that day's
    // sequence: the deposit gets today's next instead.
    if (!typed || (isTenDigits(voucher) && voucher.left(6) != today.toString(QStringLiteral("yyMMdd"))))
        return ProposeVoucher(db, today);
    if (scalar(db, QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation WHERE ConsignationVoucher = ?"), {voucher}).toInt() > 0)
        return voucherTaken();
    ProcResult r;
    r.outputs.insert(QStringLiteral("ConsignationVoucher"), voucher);
    return r;
}

// Makes the deposit of `lines` within the caller's transaction: the
// header (its time is the server's clock), its lines, the cabinets used
// marked in use, the deposit booked into the workstation's storage unit
// when it has one and, for an online order, the order confirmed.
ProcResult createDeposit(const QSqlDatabase &db, const ConsignationInput &in, const QList<PendingLine> &lines)
{
    if (in.ip.trimmed().isEmpty())
        return ProcResult::refuse(1, QStringLiteral("工作站地址为空，不能保存寄存单"));
    if (lines.isEmpty())
        return ProcResult::refuse(1, QStringLiteral("没有相关寄存物品"));
    // An online order is confirmed once: its row is held from here to
    // the end, so a second confirmation waits and is then refused.
    if (in.onlineBillId > 0) {
        const ProcResult order = LockPendingOrder(db, in.onlineBillId);
        if (!order.ok())
            return order;
    }
    const DepositFacts facts = readFacts(db, in, lines);
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (ProcResult bad = checkLine(lines[i], int(i + 1), facts); !bad.ok()) {
            bad.outputs.insert(QStringLiteral("RefusedLine"), int(i + 1));
            return bad;
        }
    if (in.memberId > 0) {
        if (!facts.livingMember)
            return ProcResult::refuse(1, QStringLiteral("该会员不存在，请重新读卡！"));
        if (in.clientId > 0 && in.clientId != in.memberId)
            return ProcResult::refuse(1, QStringLiteral("寄存人与挂靠会员不是同一人，请重新选择寄存人"));
    }

    const ProcResult numbered = settleVoucher(db, in.voucher, facts.now.date());
    if (!numbered.ok())
        return numbered;
    const QString voucher = numbered.outputs.value(QStringLiteral("ConsignationVoucher")).toString();

    if (in.onlineBillId > 0) {
        const ProcResult confirmed = ConfirmPendingOrder(db, in.onlineBillId, in.sureId, voucher);
        if (!confirmed.ok())
            return confirmed;
    }

    int consignationId = 0;
    try {
        consignationId = writeDeposit(db, in, voucher, facts, lines);
    } catch (const SqlFailure &f) {
        // Saves settle their numbers one at a time: only a number written
        // without the numbering lock (another program) can still be here.
        if (f.isUniqueViolation())
            return voucherTaken();
        throw;
    }
    if (!facts.storageUnit.isNull())
        BookDepositInto(db, consignationId, facts.storageUnit.toInt());

    ProcResult r;
    r.outputs.insert(QStringLiteral("ConsignationVoucher"), voucher);
    r.outputs.insert(QStringLiteral("ConsignationID"), consignationId);
    return r;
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
    if (const ProcResult refused = checkInputText(in); !refused.ok())
        return refused;
    return runKeyedProcedure(db, [&] {
        QSqlQuery pending = exec(db,
                                 QStringLiteral("SELECT CabinetID, WineMaterialID, MaterNum, EndDate, DetailType, DetailRemark "
                                                "FROM BL_TBL_TempRegisterConsignation WHERE IP = ? "
                                                "ORDER BY TempRegisterConsignatioID"),
                                 {in.ip});
        QList<PendingLine> lines;
        while (pending.next())
            lines << PendingLine{pending.value(0).toInt(), pending.value(1).toInt(), Fixed2::fromVariant(pending.value(2)),
                                 toDateTime(pending.value(3)), pending.value(4).toString(), pending.value(5).toString()};
        ProcResult r = createDeposit(db, in, lines);
        if (r.ok())
            exec(db, QStringLiteral("DELETE FROM BL_TBL_TempRegisterConsignation WHERE IP = ?"), {in.ip});
        return r;
    });
}

ProcResult RegisterDeposit(const QSqlDatabase &db, const ConsignationInput &in, const QList<PendingLine> &lines)
{
    if (const ProcResult refused = checkInputText(in); !refused.ok())
        return refused;
    return runKeyedProcedure(db, [&] { return createDeposit(db, in, lines); });
}

} // namespace dc::db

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

// How a save numbers its deposit. A proposed number and a typed one of the
// day's own form move the day's row of BL_TBL_VoucherDay in the statement
// that writes the deposit; any other typed number is kept as typed, its
// uniqueness the voucher key's to answer.
struct VoucherPlan {
    QString typed;     // the number typed, kept as typed; empty: the day's next
    QString day;       // yymmdd of the day's row to move; empty: none
    int least = 0;     // the least number the row may say afterwards
    int step = 0;      // 1: one above the row's; 0: the row raised to `least`
    bool proposed() const { return typed.isEmpty(); }
};

// The day's row raised to the number this save takes: one above the row's
// for the day's next, and at least one above the highest voucher saved that
// day as read before (deposits saved before the row was kept, or by another
// program); the typed number itself for one typed. The row is locked from
// here to the commit: a save queuing on it reads it, once it gets it, as
// the save before it committed it (whatever the statement's snapshot), and
// a save rolled back leaves it as it was.
const QString kRaiseVoucherDay = QStringLiteral(
    "INSERT INTO BL_TBL_VoucherDay (VoucherDay, LastSaved) VALUES (?, ?) ON CONFLICT (VoucherDay) DO UPDATE SET "
    "LastSaved = CASE WHEN BL_TBL_VoucherDay.LastSaved + ? > excluded.LastSaved "
    "THEN BL_TBL_VoucherDay.LastSaved + ? ELSE excluded.LastSaved END RETURNING LastSaved");

QVariantList raiseArgs(const VoucherPlan &plan)
{
    return {plan.day, plan.least, plan.step, plan.step};
}

struct Written {
    int consignationId = 0;
    QString voucher;  // empty when the day's numbers are used up (SQLite; PostgreSQL's write fails)
};

// Writes the deposit under the number `plan` gives: its header (its time is
// the server's clock), its lines, and the free cabinets among those used
// marked in use; the deposit's id and voucher. The cabinets are locked
// already (readFacts), so their states are read here as they stand under
// the locks. PostgreSQL gets the day's row and the three writes in one
// statement, the save's last but its booking and an online order's
// confirmation: saves queue on the day's row for that statement's end and
// their commit only. A voucher already taken fails the write as a unique
// violation either way.
Written writeDeposit(const QSqlDatabase &db, const ConsignationInput &in, const VoucherPlan &plan,
                     const DepositFacts &facts, const QList<PendingLine> &lines)
{
    const QVariantList headerArgs{
        dateTimeParam(facts.now), in.checkOutId, in.clientName, nullIfBlank(in.clientTelephone, 30),
        nullIfBlank(in.dealWithPerson, 10), nullIfBlank(in.serveManId, 10), nullIfBlank(in.sellManagerId, 10),
        nullIfBlank(in.roomId, 10), in.detail.trimmed(), std::max(in.memberId, 0),
        in.memberId > 0 ? facts.cardNum : QVariant(QMetaType::fromType<QString>()), std::max(in.clientId, 0),
        in.isqb == 1 ? 1 : 0, in.onlineBillId > 0 ? QVariant(in.onlineBillId) : QVariant(QMetaType::fromType<int>()),
        nullIfBlank(in.sureId, 10)};
    // The header's insert, its voucher given by the SQL `voucher`.
    const auto header = [](const QString &voucher) {
        return QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate, CheckOutID, ClientName, "
                              "ClientTelephone, DealWithPerson, ServeManID, SellManagerID, RoomID, Detail, MemberID, CardNum, "
                              "ClientID, isqb, onlinebillid, SureID, PrintCount, WriteCardTime) "
                              "VALUES (%1,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,0) RETURNING ConsignationID, ConsignationVoucher")
            .arg(voucher);
    };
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
        // The header reads its number from the day's row, so the row is
        // held before the voucher goes into its key: a save waiting there
        // for another's voucher holds no day's row that one needs. A number
        // past 9999 (the day's last taken since it was read) leaves the
        // header without one, which its column refuses: the whole statement
        // fails, and the save is refused as the day's numbers used up.
        QString withDay;
        QString voucher = QStringLiteral("?");
        QVariantList args;
        if (!plan.day.isEmpty()) {
            withDay = QStringLiteral("n AS (%1), ").arg(kRaiseVoucherDay);
            args << raiseArgs(plan);
            voucher = plan.proposed() ? QStringLiteral("(SELECT CAST(? AS TEXT) || LPAD(CAST(LastSaved AS TEXT), 4, '0') "
                                                       "FROM n WHERE LastSaved <= 9999)")
                                      : QStringLiteral("(SELECT CAST(? AS TEXT) FROM n)");
        }
        args << (plan.proposed() ? plan.day : plan.typed) << headerArgs;
        const QString linesSql = insertLines(QStringLiteral("(SELECT ConsignationID FROM h)"), {}, &args);
        QSqlQuery q = exec(db,
                           QStringLiteral("WITH %1h AS (%2), l AS (%3), c AS (%4) SELECT ConsignationID, ConsignationVoucher FROM h")
                               .arg(withDay, header(voucher), linesSql, cabinets),
                           args + cabinetArgs);
        q.next();
        return {q.value(0).toInt(), q.value(1).toString()};
    }
    QString voucher = plan.typed;
    if (!plan.day.isEmpty()) {
        QSqlQuery day = exec(db, kRaiseVoucherDay, raiseArgs(plan));
        day.next();
        const int number = day.value(0).toInt();
        if (plan.proposed()) {
            if (number > 9999)
                return {};
            voucher = plan.day + QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
        }
    }
    QSqlQuery h = exec(db, header(QStringLiteral("?")), QVariantList{voucher} + headerArgs);
    h.next();
    const int consignationId = h.value(0).toInt();
    QVariantList args;
    const QString linesSql = insertLines(QStringLiteral("?"), consignationId, &args);
    exec(db, linesSql, args);
    exec(db, cabinets, cabinetArgs);
    return {consignationId, voucher};
}

// How the deposit is numbered on the server's day `today`: the day's next
// (no number typed, or a ten-digit one of another day, which would go on
// with that day's sequence), or the number typed. The highest voucher saved
// that day is read here, before the save waits for the day's row: it
// covers the deposits the row has not counted.
ProcResult planVoucher(const QSqlDatabase &db, const std::optional<QString> &typed, const QDate &today, VoucherPlan *plan)
{
    const QString voucher = typed.value_or(QString()).trimmed();
    if (typed && (voucher.isEmpty() || voucher.size() > 10))
        return ProcResult::refuse(1, QStringLiteral("寄存单号必须为1到10个字符"));
    const QString day = today.toString(QStringLiteral("yyMMdd"));
    if (!typed || (isTenDigits(voucher) && voucher.left(6) != day)) {
        const ProcResult proposal = ProposeVoucher(db, today);
        if (!proposal.ok())
            return proposal;
        *plan = {QString(), day, proposal.outputs.value(QStringLiteral("ConsignationVoucher")).toString().right(4).toInt(), 1};
        return {};
    }
    *plan = {voucher, isTenDigits(voucher) ? day : QString(), voucher.right(4).toInt(), 0};
    return {};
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

    VoucherPlan plan;
    if (const ProcResult refused = planVoucher(db, in.voucher, facts.now.date(), &plan); !refused.ok())
        return refused;
    Written written;
    try {
        written = writeDeposit(db, in, plan, facts, lines);
    } catch (const SqlFailure &f) {
        // Saves number one at a time on the day's row: only a number typed,
        // or written by another program, can be taken here.
        if (f.isUniqueViolation())
            return voucherTaken();
        // Only the day's numbers running out leave a value missing here:
        // every other one the header and its lines take is given.
        if (plan.proposed() && f.isNotNullViolation())
            return VouchersUsedUp(plan.day);
        throw;
    }
    if (written.voucher.isEmpty())
        return VouchersUsedUp(plan.day);
    const int consignationId = written.consignationId;
    const QString &voucher = written.voucher;
    if (in.onlineBillId > 0) {
        const ProcResult confirmed = ConfirmPendingOrder(db, in.onlineBillId, in.sureId, voucher);
        if (!confirmed.ok())
            return confirmed;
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

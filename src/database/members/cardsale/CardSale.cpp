/*
 * Sells a registered member card and chooses the recharge present rule that a sale credits.
 * BL_HV_SellCards checks outside text first, then works in one transaction. It locks the member
 * row, derives the card fee and minimum recharge from the grade or an online activity, and
 * re-checks every pay amount, approver, seller and present list. It then marks the held online
 * payments used in ascending id order and computes the present money. Last come the member row, an
 * account movement with its voucher, one payment line per nonzero pay type, and the present rows
 * tied to the movement id.
 */
#include "database/members/cardsale/CardSale.h"

#include "database/engine/Dialect.h"
#include "database/rooms/payments/PaymentOrders.h"
#include "database/shared/TextParam.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

namespace dc::db {

namespace {

// GradeID of rules that apply to every grade, tried after the member's own grade.
constexpr int kAllGrades = -999;

// Rounds a / b half away from zero.
std::int64_t roundedQuotient(std::int64_t a, std::int64_t b)
{
    // Adds half the divisor before dividing magnitudes: 7/2 gives (14+2)/4 = 4, -7/2 gives -4, and
    // 5/4 gives (10+4)/8 = 1.
    const std::int64_t q = (std::llabs(a) * 2 + std::llabs(b)) / (std::llabs(b) * 2);
    return (a < 0) != (b < 0) ? -q : q;
}

// Expects columns rate, type, rule id, favourable money and, for a counted threshold rule, the
// start amount; nullopt when no row matches.
std::optional<RechargeRule> ruleRow(const QSqlDatabase &db, const QString &sql, const QVariantList &args, bool counted,
                                    Fixed2 amount)
{
    QSqlQuery q = exec(db, sql, args);
    if (!q.next())
        return std::nullopt;
    RechargeRule r;
    r.presentRate = Fixed2::fromVariant(q.value(0));
    r.presentType = q.value(1).toInt();
    r.ruleId = q.value(2).toInt();
    r.favourableMoney = Fixed2::fromVariant(q.value(3));
    r.multiplier = 1;
    if (counted) {
        const Fixed2 start = Fixed2::fromVariant(q.value(4));
        // Counts whole starts in the amount: 250.00 against a start of 100.00 is 25000/10000 = 2.
        // A start of 0 leaves the count at 1.
        if (start.hundredths() > 0)
            r.multiplier = static_cast<int>(amount.hundredths() / start.hundredths());
    }
    return r;
}

// Strictly parses a list of values each followed by ",". Empty is an empty list.
std::optional<QStringList> listItems(const QString &text)
{
    if (text.isEmpty())
        return QStringList();
    // "1,2," parses, while "1,2" is refused for its missing trailing comma.
    if (!text.endsWith(QLatin1Char(',')))
        return std::nullopt;
    // After dropping the last comma, "3,,4," splits into "3", "", "4", and the blank item refuses
    // the whole list.
    QStringList items = text.chopped(1).split(QLatin1Char(','));
    for (const QString &i : items)
        if (i.trimmed().isEmpty())
            return std::nullopt;
    return items;
}

struct PresentLine {
    int id = 0;
    Fixed2 number;
};

// Pairs ids with quantities; nullopt for a non-number, a quantity not above 0,
// a broken list or lists of unequal length. `whole` asks whole quantities.
std::optional<QList<PresentLine>> presentLines(const QString &ids, const QString &numbers, bool whole)
{
    const auto idItems = listItems(ids);
    const auto numberItems = listItems(numbers);
    // Either list broken, or ids and quantities of unequal count, refuses both.
    if (!idItems || !numberItems || idItems->size() != numberItems->size())
        return std::nullopt;
    QList<PresentLine> lines;
    for (qsizetype i = 0; i < idItems->size(); ++i) {
        bool idOk = false;
        bool numberOk = false;
        PresentLine l;
        l.id = idItems->at(i).trimmed().toInt(&idOk);
        l.number = Fixed2::parse(numberItems->at(i).trimmed(), &numberOk);
        // Ids must be positive integers and quantities above 0; with `whole`, 2.50 fails because
        // 250 % 100 is 50.
        if (!idOk || l.id <= 0 || !numberOk || l.number <= Fixed2() || (whole && l.number.hundredths() % 100 != 0))
            return std::nullopt;
        lines << l;
    }
    return lines;
}

// True when `staffId` is an active staff member holding `flagColumn` (a
// column name from this file, never outside text).
bool activeStaffWithFlag(const QSqlDatabase &db, const QString &staffId, const QString &flagColumn)
{
    // The flag column is pasted into the SQL text, so only this file's literal column names may
    // reach it.
    return scalar(db,
                  QStringLiteral("SELECT 1 FROM BL_TBL_Staff_Add WHERE StaffID = ? AND StaffStatus = 0 AND %1 = 1")
                      .arg(flagColumn),
                  {staffId.trimmed()})
        .isValid();
}

ProcResult refuse(const QString &message)
{
    return ProcResult::refuse(1, message);
}

} // namespace

Fixed2 RechargeRule::presentMoney(Fixed2 recharge) const
{
    // No rule means no present money, whatever the amount.
    if (ruleId == 0)
        return {};
    if (presentType == 1)
        return Fixed2::fromHundredths(roundedQuotient(recharge.hundredths() * presentRate.hundredths(), 10000));
    // Favourable money per count times the count, which chooseRechargeRule negates for a negative
    // recharge.
    return Fixed2::fromHundredths(favourableMoney.hundredths() * multiplier);
}

RechargeRule chooseRechargeRule(const QSqlDatabase &db, int gradeId, Fixed2 recharge)
{
    // Rules are matched on the magnitude, so a refund of -300.00 finds the same rule as 300.00.
    const Fixed2 amount = recharge.isNegative() ? -recharge : recharge;
    const QString range = QStringLiteral(
        "SELECT FullPresentRate, FullPresentType, MemberFullCostRuleID, FavourableMoneyNum FROM BL_TBL_MemberFullCostSet "
        "WHERE Status = 0 AND GradeID = ? AND StartMoneyNum <= ? AND EndMoneyNum >= ? "
        "ORDER BY MemberFullCostRuleID LIMIT 1");
    const QString threshold = QStringLiteral(
        "SELECT FullPresentRate, FullPresentType, MemberFullCostRuleID, FavourableMoneyNum, StartMoneyNum "
        "FROM BL_TBL_MemberFullCostSet WHERE Status = 0 AND GradeID = ? AND StartMoneyNum <= ? "
        "ORDER BY StartMoneyNum DESC, MemberFullCostRuleID LIMIT 1");
    const QVariant a = amount.toParam();
    // Tried in order: a range of the grade, a range for all grades, the highest threshold of the
    // grade, then the highest threshold for all grades; the first row found wins.
    std::optional<RechargeRule> r = ruleRow(db, range, {gradeId, a, a}, false, amount);
    if (!r)
        r = ruleRow(db, range, {kAllGrades, a, a}, false, amount);
    if (!r)
        r = ruleRow(db, threshold, {gradeId, a}, true, amount);
    if (!r)
        r = ruleRow(db, threshold, {kAllGrades, a}, true, amount);
    if (!r)
        return {};
    // Only the count carries the sign, so a percent rule's money still follows the recharge's own
    // sign in presentMoney.
    if (recharge.isNegative())
        r->multiplier = -r->multiplier;
    return *r;
}

ProcResult BL_HV_SellCards(const QSqlDatabase &db, const SellCardsInput &in)
{
    // Trimmed texts are checked before runProcedure, so a refusal here opens no transaction.
    const ProcResult unusable = checkOutsideText({{QStringLiteral("卡号"), in.cardNumber.trimmed(), kCardNumberWidth},
                                                  {QStringLiteral("售卡人"), in.sellCardStaffId.trimmed(), 10},
                                                  {QStringLiteral("销售经理"), in.sellManager.trimmed(), 10},
                                                  {QStringLiteral("线上售卡方案"), in.activityId.trimmed(), 50}});
    if (!unusable.ok())
        return unusable;
    return runProcedure(db, [&]() -> ProcResult {
        // The member row first: every sale of this card queues here. The sale
        // changes none of the row's keys, so rows that refer to the member
        // may still be written meanwhile.
        QSqlQuery m = exec(db,
                           QStringLiteral("SELECT Status, AcceptMoneySign, GradeID, MemberAccountID, MemberAccountCash, "
                                          "MemberAccountPresent, MemberAccountBalance FROM RAZ_TBL_Customer "
                                          "WHERE MemberID = ? AND CardNum = ? AND Status <> 2")
                               + dialect(db).forUpdate(),
                           {in.cardId, in.cardNumber.trimmed()});
        if (!m.next() || m.value(0).toInt() != 0)
            return refuse(QStringLiteral("会员卡[%1]不存在或不可用，不能售卡！").arg(in.cardNumber.trimmed()));
        // A nonzero AcceptMoneySign marks a card already sold, so the same card is never sold
        // twice.
        if (m.value(1).toInt() != 0)
            return refuse(QStringLiteral("会员卡[%1]已售出，不能重复售卡！").arg(in.cardNumber.trimmed()));
        const int gradeId = m.value(2).toInt();
        // A member with no MemberAccountID books its movement under its MemberID.
        const int accountId = m.value(3).isNull() ? in.cardId : m.value(3).toInt();
        const Fixed2 cash = Fixed2::fromVariant(m.value(4));
        const Fixed2 present = Fixed2::fromVariant(m.value(5));
        const Fixed2 balance = Fixed2::fromVariant(m.value(6));

        QSqlQuery g = exec(db,
                           QStringLiteral("SELECT AcceptCardMoney, ReChargeMoney, EnableStorage FROM BL_TBL_MemberGrade "
                                          "WHERE GradeID = ?"),
                           {gradeId});
        if (!g.next())
            return refuse(QStringLiteral("会员卡[%1]没有会员等级，不能售卡！").arg(in.cardNumber.trimmed()));
        Fixed2 cardFee = Fixed2::fromVariant(g.value(0));
        // EnableStorage 1 means no minimum. Otherwise the grade's recharge minus the cash already
        // held is required: 500.00 minus 200.00 held leaves 300.00, and a negative result is
        // raised to 0.
        Fixed2 minimum = g.value(2).toInt() == 1 ? Fixed2() : Fixed2::fromVariant(g.value(1)) - cash;
        if (minimum.isNegative())
            minimum = {};
        std::optional<Fixed2> activityPresent;
        if (in.onlineSchemes && in.activityId.trimmed().isEmpty()) {
            // No activity offered for the grade: nothing to charge for the card.
            cardFee = {};
            minimum = {};
        } else if (!in.activityId.trimmed().isEmpty()) {
            QSqlQuery act = exec(db,
                                 QStringLiteral("SELECT BuyCardMoney, CashMoney, PresentMoney FROM BL_TBL_MemberBuyCard "
                                                "WHERE ActivityID = ? AND Status = 0 AND GradeID = ?"),
                                 {in.activityId.trimmed(), gradeId});
            if (!act.next())
                return refuse(QStringLiteral("线上售卡方案不存在或已停用，请重新选择！"));
            cardFee = Fixed2::fromVariant(act.value(0));
            minimum = Fixed2::fromVariant(act.value(1));
            activityPresent = Fixed2::fromVariant(act.value(2));
        }

        const Fixed2 pays[] = {in.payCash, in.payCredit, in.payAvoid, in.payAdjust, in.payCZK,
                               in.payZP, in.payOther1, in.payOther2, in.payOther3};
        // The adjustment is part of this sum, so a negative adjustment lowers what must be paid.
        Fixed2 paid;
        for (const Fixed2 p : pays)
            paid += p;
        // An adjustment may lower what is charged; every other pay type
        // brings money in or gives it away, never below 0.
        for (const Fixed2 p : {in.payCash, in.payCredit, in.payAvoid, in.payCZK, in.payZP, in.payOther1, in.payOther2,
                               in.payOther3})
            if (p.isNegative())
                return refuse(QStringLiteral("支付金额不能为负数!"));
        if (in.rechargeMoney.isNegative())
            return refuse(QStringLiteral("充值金额不能为负数!"));
        // Fee 20.00 plus recharge 300.00 requires an accountMoney of exactly 320.00, and the nine
        // pays must add up to it.
        if (in.accountMoney != cardFee + in.rechargeMoney)
            return refuse(QStringLiteral("应收金额与制卡费及充值金额不符，请重新售卡！"));
        if (paid != in.accountMoney)
            return refuse(QStringLiteral("支付金额不等于应收金额,请修改!"));
        if (in.rechargeMoney < minimum)
            return refuse(QStringLiteral("当前充值金额小于最低充值金额：%1").arg(minimum.toString()));
        // Free and adjusted amounts bring in no money, so they can only cover the card fee. For
        // example, cash 300.00 plus free 20.00 passes for a 300.00 recharge.
        const Fixed2 realMoney = in.payCash + in.payCredit + in.payCZK + in.payZP + in.payOther1 + in.payOther2 + in.payOther3;
        if (realMoney < in.rechargeMoney)
            return refuse(QStringLiteral("实收金额不能小于充值金额"));
        // Approvers are checked only when their amount is nonzero, and must be active and hold the
        // flag.
        if (!in.payAvoid.isZero() && !activeStaffWithFlag(db, in.avoidId, QStringLiteral("AvoidPopedom")))
            return refuse(QStringLiteral("免单审批人没有免单权限，不能售卡！"));
        if (!in.payAdjust.isZero() && !activeStaffWithFlag(db, in.adjustId, QStringLiteral("AdjustPopedom")))
            return refuse(QStringLiteral("调整审批人没有调整权限，不能售卡！"));
        // A blank seller or manager is allowed and is stored as NULL below.
        for (const QString &staff : {in.sellCardStaffId, in.sellManager}) {
            if (!staff.trimmed().isEmpty()
                && !scalar(db, QStringLiteral("SELECT 1 FROM BL_TBL_Staff_Add WHERE StaffID = ? AND StaffStatus = 0"),
                           {staff.trimmed()})
                        .isValid())
                return refuse(QStringLiteral("售卡人或销售经理[%1]不存在或已停用！").arg(staff.trimmed()));
        }

        const auto opening = presentLines(in.wineMaterialIdList, in.presentNumberList, false);
        const auto full = presentLines(in.fullWineMaterialIdList, in.fullPresentNumberList, false);
        const auto tickets = presentLines(in.ticketIdList, in.ticketPresentNumberList, true);
        // Opening, recharge and ticket lists must all parse, or nothing is given.
        if (!opening || !full || !tickets)
            return refuse(QStringLiteral("赠送物品或欢唱劵列表有误，不能售卡！"));
        // Opening goods are checked even when they will not be given. The table text is pasted
        // into the SQL and comes only from these two literals.
        for (const auto &[goods, table] : {std::pair{*opening + *full, QStringLiteral("BL_TBL_MaterialCode WHERE WineMaterialID")},
                                            std::pair{*tickets, QStringLiteral("bl_tbl_carolticket WHERE CarolTicketID")}})
            for (const PresentLine &p : goods)
                if (!scalar(db, QStringLiteral("SELECT 1 FROM %1 = ?").arg(table), {p.id}).isValid())
                    return refuse(QStringLiteral("赠送物品或欢唱劵[%1]不存在，不能售卡！").arg(p.id));

        // Each paid order becomes used with the sale, carrying exactly its
        // paid amount, or the sale is refused. Orders are locked in ascending
        // id, so two sales naming the same orders queue instead of deadlocking.
        QList<std::pair<int, Fixed2>> onlineLines;
        const Fixed2 otherPays[] = {in.payOther1, in.payOther2, in.payOther3};
        // Online record k pairs with other pay k, and a record id of 0 or below is skipped.
        for (int k = 0; k < 3; ++k)
            if (in.onlinePayRecordId[k] > 0)
                onlineLines.append({in.onlinePayRecordId[k], otherPays[k]});
        std::sort(onlineLines.begin(), onlineLines.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[record, amount] : onlineLines) {
            // A payment line already naming this record means another sale has used it.
            if (scalar(db, QStringLiteral("SELECT 1 FROM BL_TBL_MemberCreditPayment WHERE NetPayRecordID = ?"), {record})
                    .isValid())
                return refuse(QStringLiteral("该线上支付已用于其他售卡，请重新支付！"));
            // A refusal from marking the order used is returned unchanged as the sale's result.
            if (ProcResult used = MarkAlipayInfoUsed(db, record, amount); !used.ok())
                return used;
        }

        // An activity's present money replaces any recharge rule. Either way it depends on the
        // recharge alone, never on the card fee.
        const Fixed2 presentMoney = activityPresent ? *activityPresent
                                                    : chooseRechargeRule(db, gradeId, in.rechargeMoney).presentMoney(in.rechargeMoney);
        const Fixed2 newBalance = balance + in.rechargeMoney + presentMoney;
        // Pasted into the SQL text, so the movement is stamped at the server's time.
        const QString now = dialect(db).now();

        // Cash grows by the recharge only, and the card fee is kept as AcceptCardMoney outside the
        // balance.
        exec(db,
             QStringLiteral("UPDATE RAZ_TBL_Customer SET AcceptMoneySign = 1, SellCardStaff = ?, SellManager = ?, "
                            "AcceptCardMoney = ?, MemberAccountCash = ?, MemberAccountPresent = ?, MemberAccountBalance = ?, "
                            "DataDealState = 2 WHERE MemberID = ?"),
             {nullIfBlank(in.sellCardStaffId, 10), nullIfBlank(in.sellManager, 10), cardFee.toParam(),
              (cash + in.rechargeMoney).toParam(), (present + presentMoney).toParam(), newBalance.toParam(), in.cardId});

        // The movement carries recharge plus present money and the new balance, and returns its
        // generated id.
        QSqlQuery c = exec(db,
                           QStringLiteral("INSERT INTO BL_TBL_CardAccountChange (MemberID, MemberAccountID, CardAccountID, "
                                          "CardAccountHappenSign, CardAccountMoney, CashHappenMoney, PresentHappenMoney, "
                                          "CardAccountBalance, HappenDate, DealWithPerson, MachineIP) "
                                          "VALUES (?, ?, ?, 1, ?, ?, ?, ?, %1, ?, ?) RETURNING CardAccountChangeID")
                               .arg(now),
                           {in.cardId, accountId, accountId, (in.rechargeMoney + presentMoney).toParam(),
                            in.rechargeMoney.toParam(), presentMoney.toParam(), newBalance.toParam(),
                            nullIfBlank(in.staffId, 10), nullIfBlank(in.machineIp, 40)});
        c.next();
        const int changeId = c.value(0).toInt();
        // The voucher is "FK" and the id padded to 8 digits: id 123 gives FK00000123.
        exec(db, QStringLiteral("UPDATE BL_TBL_CardAccountChange SET HappenVoucher = ? WHERE CardAccountChangeID = ?"),
             {QStringLiteral("FK%1").arg(changeId, 8, 10, QLatin1Char('0')), changeId});

        struct Line {
            SalePayType type;
            Fixed2 money;
            QVariant creditNumber;
            QVariant approver;
            int netPay;
        };
        const Line lines[] = {
            {PayCash, in.payCash, {}, {}, 0},
            {PayCredit, in.payCredit, nullIfBlank(in.creditNumber, 30), {}, 0},
            {PayAvoid, in.payAvoid, {}, nullIfBlank(in.avoidId, 10), 0},
            {PayAdjust, in.payAdjust, {}, nullIfBlank(in.adjustId, 10), 0},
            {PayStoredValue, in.payCZK, {}, {}, 0},
            {PayCheque, in.payZP, {}, {}, 0},
            {PayOther1, in.payOther1, {}, {}, in.onlinePayRecordId[0]},
            {PayOther2, in.payOther2, {}, {}, in.onlinePayRecordId[1]},
            {PayOther3, in.payOther3, {}, {}, in.onlinePayRecordId[2]},
        };
        // Zero pays leave no line, while a negative adjustment is written as it is.
        for (const Line &l : lines) {
            if (l.money.isZero())
                continue;
            // NetPayRecordID written here is what the lookup above finds for a later sale naming
            // the same record.
            exec(db,
                 QStringLiteral("INSERT INTO BL_TBL_MemberCreditPayment (CardAccountChangeID, PaymentType, PaymentMoney, "
                                "CreditNumber, ApproverStaffID, NetPayRecordID) VALUES (?, ?, ?, ?, ?, ?)"),
                 {changeId, static_cast<int>(l.type), l.money.toParam(), l.creditNumber, l.approver,
                  l.netPay > 0 ? QVariant(l.netPay) : QVariant(QMetaType::fromType<int>())});
        }

        // Each present writes a stock row and a detail row, both tied to the movement id.
        auto giveGoods = [&](const QList<PresentLine> &goods, int detailType) {
            for (const PresentLine &p : goods) {
                exec(db,
                     QStringLiteral("INSERT INTO BL_TBL_MemberPresentWine (MemberID, WineMaterialID, PresentNumber, PopNumber, "
                                    "HappenVoucherID) VALUES (?, ?, ?, 0, ?)"),
                     {in.cardId, p.id, p.number.toParam(), changeId});
                exec(db,
                     QStringLiteral("INSERT INTO BL_TBL_MemberPresentWine_Detail (HappenVoucherID, MemberID, WineMaterialID, "
                                    "WineNumber, DetailType) VALUES (?, ?, ?, ?, ?)"),
                     {changeId, in.cardId, p.id, p.number.toParam(), detailType});
            }
        };
        // Opening goods only when needMemberPresent is 0; recharge goods are given on every sale.
        if (in.needMemberPresent == 0)
            giveGoods(*opening, 0);
        giveGoods(*full, 1);
        // Ticket quantities are whole, so 3.00 is stored as 300 / 100 = 3.
        for (const PresentLine &t : *tickets)
            exec(db,
                 QStringLiteral("INSERT INTO BL_TBL_MemberPresentTicket_Detail (HappenVoucherID, MemberID, CarolTicketID, "
                                "TicketNumber) VALUES (?, ?, ?, ?)"),
                 {changeId, in.cardId, t.id, static_cast<int>(t.number.hundredths() / 100)});

        ProcResult r;
        r.outputs.insert(QStringLiteral("in_CardAccountChangeID"), changeId);
        return r;
    });
}

std::optional<QString> HeldOnlinePaymentUnusable(const QSqlDatabase &db, int alipayInfoId)
{
    // Defers entirely to the payment-order check AlipayInfoUnusableForSale.
    return AlipayInfoUnusableForSale(db, alipayInfoId);
}

} // namespace dc::db

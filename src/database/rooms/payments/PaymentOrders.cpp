/*
 * Keeps the payment and refund orders of BL_TBL_AlipayInfo. BL_HV_AlipayInfo checks the caller's
 * texts and amounts, then in one procedure dispatches on the deal sign to create, confirm or
 * refund an order, and each step locks the paid order's row before any refund row it touches. A
 * refund order is a row of its own: RefundOfID names the paid order and DealPayMoney is stored
 * negative, so sums over refunds are negated back to positive amounts. A paid order reaches a sale
 * through a hand-over row in BL_TBL_tempAlipayInfo, and MarkAlipayInfoUsed marks it used under the
 * same row lock. The list, receipt and unknown-outcome reads share one SELECT whose first bound
 * value is the lifetime start; the remaining functions are single statements that flag or read one
 * record.
 */
#include "database/rooms/payments/PaymentOrders.h"

#include "database/engine/Dialect.h"
#include "database/engine/GuardedRead.h"
#include "database/engine/ServerClock.h"
#include "database/shared/TextParam.h"

#include <algorithm>
#include <utility>

namespace dc::db {

namespace {

// Operator messages shared by several steps below; each one reaches the caller through refuse.
const QString kOrderNoEmpty = QStringLiteral("订单号不能为空");
const QString kOrderNoInvalid = QStringLiteral("订单号只能由字母和数字组成，最长32位");
const QString kOrderMissing = QStringLiteral("支付单不存在");
const QString kNotRefundable = QStringLiteral("只有已付款未使用的帐单才能退单");
const QString kRefundTooMuch = QStringLiteral("退单金额超过了可退金额");
const QString kOrderNoTaken = QStringLiteral("订单号已被其他支付单使用");
const QString kAlreadyRefunded = QStringLiteral("该支付单已申请退单，不能再使用");
const QString kRefundedWhole = QStringLiteral("该支付单已退单，不能再使用");
const QString kLineNotOrderAmount = QStringLiteral("线上支付金额与支付单的实付金额%1不符，请重新支付！");

// Every refusal in this file goes through here, so each one carries ErrorCode 1.
ProcResult refuse(const QString &message)
{
    return ProcResult::refuse(1, message);
}

// A null that still carries the int type, bound where QbPayID is to be stored as NULL.
QVariant nullInt()
{
    return QVariant(QMetaType::fromType<int>());
}

// ASCII letters and digits only, 1 to kDealPayNoMax characters: "AB12" passes, while "AB-12", a
// 33-character number and any non-ASCII letter fail.
bool isOrderNumber(const QString &no)
{
    if (no.isEmpty() || no.size() > kDealPayNoMax)
        return false;
    for (const QChar c : no)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return false;
    return true;
}

ProcResult checkOrderNumber(const QString &no)
{
    // A number of only spaces gets the empty message. A number with spaces around it is not
    // trimmed and fails isOrderNumber as invalid.
    if (no.trimmed().isEmpty())
        return refuse(kOrderNoEmpty);
    return isOrderNumber(no) ? ProcResult{} : refuse(kOrderNoInvalid);
}

// The app-brand pay id as stored: NULL for none ("", "-1").
std::optional<QVariant> qbPayIdParam(const QString &text)
{
    // Examples: "" or " -1 " give a NULL int, "12" gives 12, and "abc" or "-5" give nullopt.
    // BL_HV_AlipayInfo refuses nullopt, and SetAlipayQbPayID writes NULL for it.
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("-1"))
        return nullInt();
    bool ok = false;
    const int id = t.toInt(&ok);
    if (!ok || id < 0)
        return std::nullopt;
    return QVariant(id);
}

// The amount rule of every platform: never below 0, and 0 only on app-brand pay.
ProcResult checkAmount(Fixed2 amount, int payType)
{
    if (amount.isNegative())
        return refuse(QStringLiteral("支付金额不能小于0"));
    // For example, 0.00 is refused on Alipay or WeChat and passes on PlatformQbpay.
    if (amount.isZero() && payType != PlatformQbpay)
        return refuse(QStringLiteral("支付金额要比0大"));
    return {};
}

// One record's columns in kRecordColumns order; money is negative on a refund row.
struct LockedRecord {
    int id = 0;
    int payStatus = 0;
    int refundOf = 0;   // 0: a payment order
    int payType = 0;
    Fixed2 money;
    QString dealPayNo;
};

// Callers append their own clause, which must begin with WHERE because the text ends after the
// table name.
const QString kRecordColumns =
    QStringLiteral("SELECT AlipayInfoID, PayStatus, RefundOfID, payType, DealPayMoney, DealPayNO FROM BL_TBL_AlipayInfo ");

std::optional<LockedRecord> readRecord(const QSqlDatabase &db, const QString &where, const QVariant &key, bool lock)
{
    // With lock set, the dialect's row-lock suffix follows the where clause, so the row stays
    // locked until the surrounding procedure ends.
    QSqlQuery q = exec(db, kRecordColumns + where + (lock ? dialect(db).forUpdate() : QString()), {key});
    if (!q.next())
        return std::nullopt;
    return LockedRecord{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                        Fixed2::fromVariant(q.value(4)), q.value(5).toString()};
}

std::optional<LockedRecord> lockByNumber(const QSqlDatabase &db, const QString &dealPayNo)
{
    return readRecord(db, QStringLiteral("WHERE DealPayNO = ?"), dealPayNo, true);
}

std::optional<LockedRecord> lockById(const QSqlDatabase &db, int id)
{
    return readRecord(db, QStringLiteral("WHERE AlipayInfoID = ?"), id, true);
}

// The paid order and the id of a refund order, read without a lock: the
// order row is locked first, like every money step on it, before the refund.
// A refund row never changes the order it belongs to.
std::optional<std::pair<int, int>> refundByNumber(const QSqlDatabase &db, const QString &dealPayNo)
{
    QSqlQuery q = exec(db,
                       QStringLiteral("SELECT RefundOfID, AlipayInfoID FROM BL_TBL_AlipayInfo "
                                      "WHERE DealPayNO = ? AND RefundOfID IS NOT NULL"),
                       {dealPayNo});
    // There is no row when the number is unknown or belongs to a payment order, and callers then
    // treat the number as a payment order's.
    if (!q.next())
        return std::nullopt;
    return std::pair{q.value(0).toInt(), q.value(1).toInt()};
}

// Outputs every BL_HV_AlipayInfo step returns on success. Changed false tells the caller that a
// repeated step altered nothing.
ProcResult written(int id, bool changed)
{
    ProcResult r;
    r.outputs.insert(QStringLiteral("AlipayInfoID"), id);
    r.outputs.insert(QStringLiteral("Changed"), changed);
    return r;
}

// Refunds requested or done of a paid order (a positive amount). A refund
// the platform refused for good took no money and counts for nothing.
Fixed2 refundsOf(const QSqlDatabase &db, int orderId)
{
    // Refund rows store negative amounts, so their sum is negated. For example, refunds of -30.00
    // and -20.00 give 50.00. Rows not refused count whether requested (7) or done (8).
    return -Fixed2::fromVariant(scalar(db,
                                       QStringLiteral("SELECT COALESCE(SUM(DealPayMoney), 0) FROM BL_TBL_AlipayInfo "
                                                      "WHERE RefundOfID = ? AND Refused = 0"),
                                       {orderId}));
}

// Unpaid order created (or requested again with the same number).
ProcResult createOrder(const QSqlDatabase &db, const AlipayInfoInput &in, const QVariant &qbPayId)
{
    // The amount is checked before either the insert or the update, so neither path can store a
    // refused amount.
    if (ProcResult r = checkAmount(in.dealPayMoney, in.payType); !r.ok())
        return r;
    QSqlQuery ins = exec(db,
                         QStringLiteral("INSERT INTO BL_TBL_AlipayInfo (DealPayNO, DealPayMoney, payType, PayStatus, "
                                        "CreateDatetime, staffID, CheckoutID, BuyerID, IpAddress, Applicationtag, qrcode, "
                                        "QbPayID, QbPayCode, QbValidcode, QbExpires, QbPaymode) "
                                        "VALUES (?, ?, ?, 0, %1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                        "ON CONFLICT (DealPayNO) DO NOTHING")
                             .arg(dialect(db).now()),
                         {in.dealPayNo, in.dealPayMoney.toParam(), in.payType, nullIfBlank(in.staffId, 10),
                          in.checkoutId, nullIfBlank(in.buyerId, 128), nullIfBlank(in.ipAddress, 40), in.applicationTag,
                          nullIfBlank(in.qrcode, 1023), qbPayId, nullIfBlank(in.qbPayCode, 99),
                          nullIfBlank(in.qbValidcode, 20), in.qbExpires, in.qbPaymode});
    // One affected row means a new order. Zero rows means the number already existed and the
    // insert was skipped.
    const bool inserted = ins.numRowsAffected() == 1;
    // The row is locked on both paths, so a repeated request waits for any step still writing the
    // same order.
    const auto rec = lockByNumber(db, in.dealPayNo);
    if (!rec)
        return refuse(kOrderMissing);
    if (inserted)
        return written(rec->id, true);
    // Reusing a number is accepted only for a payment order that is still unpaid and on the same
    // platform. A refund's number, a paid order or another platform is refused.
    if (rec->refundOf != 0 || rec->payStatus != PayUnpaid || rec->payType != in.payType)
        return refuse(kOrderNoTaken);
    // The amount and paymode always take the new values. COALESCE keeps the stored buyer, QR code
    // and app-brand id when the new request leaves them blank.
    exec(db,
         QStringLiteral("UPDATE BL_TBL_AlipayInfo SET DealPayMoney = ?, BuyerID = COALESCE(?, BuyerID), "
                        "qrcode = COALESCE(?, qrcode), QbPayID = COALESCE(?, QbPayID), QbPaymode = ? WHERE AlipayInfoID = ?"),
         {in.dealPayMoney.toParam(), nullIfBlank(in.buyerId, 128), nullIfBlank(in.qrcode, 1023), qbPayId, in.qbPaymode,
          rec->id});
    return written(rec->id, true);
}

// A requested refund confirmed; the paid order counts as refunded once its
// refunds took its whole amount. The order is locked before the refund.
ProcResult confirmRefund(const QSqlDatabase &db, int refundOf, int refundId, const AlipayInfoInput &in)
{
    // The paid order is locked before its refund, in the same order as requestRefund, so two steps
    // on one order queue instead of crossing.
    const auto order = lockById(db, refundOf);
    const auto locked = lockById(db, refundId);
    if (!order || !locked)
        return refuse(kOrderMissing);
    // A refund already confirmed answers Changed false without writing again.
    if (locked->payStatus == PayRefundDone)
        return written(locked->id, false);
    exec(db,
         QStringLiteral("UPDATE BL_TBL_AlipayInfo SET PayStatus = 8, PayDatetime = %1, tradeNO = ?, "
                        "AlipayInfoAccount = ?, QbPayCode = COALESCE(?, QbPayCode) WHERE AlipayInfoID = ?")
             .arg(dialect(db).now()),
         {nullIfBlank(in.tradeNo, 99), nullIfBlank(in.alipayInfoAccount, 99), nullIfBlank(in.qbPayCode, 99), locked->id});
    // Only confirmed refunds (status 8) count here, unlike refundsOf. Example: an order of 100.00
    // with confirmed refunds of -60.00 and -40.00 gives done 100.00.
    const Fixed2 done = -Fixed2::fromVariant(scalar(db,
                                                    QStringLiteral("SELECT COALESCE(SUM(DealPayMoney), 0) FROM "
                                                                   "BL_TBL_AlipayInfo WHERE RefundOfID = ? AND PayStatus = 8"),
                                                    {order->id}));
    // Only a paid, unused order becomes 3. A used order keeps status 2 even when fully refunded.
    if (done >= order->money && order->payStatus == PayPaidUnused)
        exec(db, QStringLiteral("UPDATE BL_TBL_AlipayInfo SET PayStatus = 3 WHERE AlipayInfoID = ?"), {order->id});
    return written(locked->id, true);
}

ProcResult confirmPaid(const QSqlDatabase &db, const AlipayInfoInput &in, const QVariant &qbPayId)
{
    // A refund number is routed to the refund confirmation before the number is looked up as a
    // payment order.
    const auto refund = refundByNumber(db, in.dealPayNo);
    if (refund)
        return confirmRefund(db, refund->first, refund->second, in);
    const auto peek = lockByNumber(db, in.dealPayNo);
    if (!peek)
        return refuse(kOrderMissing);
    // A refund row found here is refused as missing rather than confirmed as a payment.
    if (peek->refundOf != 0)
        return refuse(kOrderMissing);
    // An order already paid, used or refunded is left alone and answers Changed false, so a
    // repeated platform report does not reprint.
    if (peek->payStatus != PayUnpaid)
        return written(peek->id, false);
    // App-brand pay reports the amount paid; the others keep the order's.
    QVariant money = peek->money.toParam();
    // A negative reported amount is refused, but 0 is accepted here. The amount replaces the
    // stored one only on this platform.
    if (peek->payType == PlatformQbpay) {
        if (in.dealPayMoney.isNegative())
            return refuse(QStringLiteral("支付金额不能小于0"));
        money = in.dealPayMoney.toParam();
    }
    // COALESCE on staffID keeps the cashier who created the order and fills one in only when none
    // was stored.
    exec(db,
         QStringLiteral("UPDATE BL_TBL_AlipayInfo SET PayStatus = 1, PayDatetime = %1, DealPayMoney = ?, tradeNO = ?, "
                        "AlipayInfoAccount = ?, QbPayID = COALESCE(?, QbPayID), QbPayCode = COALESCE(?, QbPayCode), "
                        "QbValidcode = COALESCE(?, QbValidcode), QbPaymode = ?, "
                        "staffID = COALESCE(staffID, ?) WHERE AlipayInfoID = ?")
             .arg(dialect(db).now()),
         {money, nullIfBlank(in.tradeNo, 99), nullIfBlank(in.alipayInfoAccount, 99), qbPayId,
          nullIfBlank(in.qbPayCode, 99), nullIfBlank(in.qbValidcode, 20), in.qbPaymode, nullIfBlank(in.staffId, 10),
          peek->id});
    return written(peek->id, true);
}

ProcResult requestRefund(const QSqlDatabase &db, const AlipayInfoInput &in)
{
    // 0 and negative refund amounts are refused before any row is locked.
    if (in.dealPayMoney.isNegative() || in.dealPayMoney.isZero())
        return refuse(QStringLiteral("退单金额要比0大"));
    const auto order = lockById(db, in.sourceAlipayInfoId);
    // The source must be a payment order; a refund row cannot be refunded.
    if (!order || order->refundOf != 0)
        return refuse(QStringLiteral("原支付单不存在"));
    // The duplicate check runs before the status check, so a repeated request is still accepted
    // after the order changed. Example: a stored -20.00 matches a request for 20.00 on the same
    // order.
    if (const auto same = lockByNumber(db, in.dealPayNo)) {
        if (same->refundOf == order->id && -same->money == in.dealPayMoney)
            return written(same->id, false);
        return refuse(kOrderNoTaken);
    }
    if (order->payStatus != PayPaidUnused)
        return refuse(kNotRefundable);
    // Example: an order of 100.00 with 30.00 already refunded refuses a request for 80.00 (110.00)
    // and accepts 70.00 (exactly 100.00).
    if (refundsOf(db, order->id) + in.dealPayMoney > order->money)
        return refuse(kRefundTooMuch);
    // The refund row copies payType and CheckoutID from the paid order, stores the amount negative
    // with status 7, and RETURNING gives its new id.
    QSqlQuery q = exec(db,
                       QStringLiteral("INSERT INTO BL_TBL_AlipayInfo (DealPayNO, DealPayMoney, payType, PayStatus, "
                                      "CreateDatetime, staffID, CheckoutID, IpAddress, Applicationtag, QbPaymode, RefundOfID) "
                                      "SELECT ?, ?, payType, 7, %1, ?, CheckoutID, ?, ?, ?, AlipayInfoID "
                                      "FROM BL_TBL_AlipayInfo WHERE AlipayInfoID = ? RETURNING AlipayInfoID")
                           .arg(dialect(db).now()),
                       {in.dealPayNo, (-in.dealPayMoney).toParam(), nullIfBlank(in.staffId, 10),
                        nullIfBlank(in.ipAddress, 40), in.applicationTag, in.qbPaymode, order->id});
    q.next();
    return written(q.value(0).toInt(), true);
}

ProcResult finishRefund(const QSqlDatabase &db, const AlipayInfoInput &in)
{
    // Only a refund number is accepted; a payment order's number is refused as missing.
    const auto refund = refundByNumber(db, in.dealPayNo);
    if (!refund)
        return refuse(kOrderMissing);
    return confirmRefund(db, refund->first, refund->second, in);
}

// Every list column, and after them `more` (the receipt's own columns).
// The list's columns; its first bound value is the creation time before
// which an unpaid order still open shows as "未确认".
QString listSelect(const QString &more = {})
{
    // The text of more is placed directly after PrintFlag, so it must begin with a comma. The
    // first ? sits in the CASE, so every caller binds the lifetime start first. A refused unpaid
    // order falls through to the plain unpaid text instead of "未确认".
    return QStringLiteral(
        "SELECT a.AlipayInfoID, a.PayStatus, "
        "CASE WHEN a.PayStatus = 0 AND a.Refused = 0 AND a.CreateDatetime < ? THEN '未确认' "
        "WHEN a.PayStatus = 0 THEN '客人未付款' WHEN a.PayStatus = 1 THEN '已付款未使用' WHEN a.PayStatus = 2 THEN '已使用' "
        "WHEN a.PayStatus = 3 THEN '已退款' WHEN a.PayStatus = 7 THEN '退单未确认' WHEN a.PayStatus = 8 THEN '已退单' END "
        "AS CPayStatus, "
        "a.payType, CASE a.payType WHEN 1 THEN '微信支付' WHEN 2 THEN 'Q贝支付' ELSE '支付宝支付' END AS payName, "
        "s.StaffName, a.staffID, a.DealPayMoney, a.DealPayNO, o.DealPayNO AS oldDealPayNO, "
        "o.DealPayMoney AS oldDealPayMoney, o.QbPayID AS oldQbPayID, a.BuyerID, "
        "a.CreateDatetime, CASE WHEN a.RefundOfID IS NULL THEN '收款' ELSE '退款' END AS CQuiteAlipayInfoID, "
        "CASE WHEN a.CheckoutID > 0 THEN CAST(a.CheckoutID AS VARCHAR(12)) ELSE '' END AS CheckOutVoucher, "
        "a.AlipayInfoAccount, a.remark AS Remark, a.QbPayCode, a.QbPayID, a.QbPaymode, a.PrintFlag%1 "
        "FROM BL_TBL_AlipayInfo a "
        "LEFT JOIN BL_TBL_AlipayInfo o ON o.AlipayInfoID = a.RefundOfID "
        "LEFT JOIN RAZ_TBL_STAFF s ON s.StaffID = a.staffID ").arg(more);
}

// The creation time before which an order is past its lifetime, on the
// server's clock.
QVariant lifetimeStart(const QSqlDatabase &db, int lifetimeHours)
{
    // Example: 72 hours gives the server's now minus 259200 seconds. A negative lifetime is
    // clamped to 0, which gives now.
    return dateTimeParam(serverNow(db).addSecs(-3600LL * std::max(lifetimeHours, 0)));
}

} // namespace

ProcResult BL_HV_AlipayInfo(const QSqlDatabase &db, const AlipayInfoInput &in)
{
    // Every check up to runProcedure runs before any transaction starts.
    if (ProcResult r = checkOrderNumber(in.dealPayNo); !r.ok())
        return r;
    // Only platforms 0 to 2 are accepted.
    if (in.payType < PlatformAlipay || in.payType > PlatformQbpay)
        return refuse(QStringLiteral("支付类型不正确"));
    if (ProcResult r = checkOutsideText({{QStringLiteral("买家动态ID"), in.buyerId, 128},
                                         {QStringLiteral("收银员"), in.staffId, 10},
                                         {QStringLiteral("工作站地址"), in.ipAddress, 40},
                                         {QStringLiteral("二维码"), in.qrcode, 1023},
                                         {QStringLiteral("网络支付帐号"), in.alipayInfoAccount, 99},
                                         {QStringLiteral("交易号"), in.tradeNo, 99},
                                         {QStringLiteral("Q贝外部编码"), in.qbPayCode, 99},
                                         {QStringLiteral("校验码"), in.qbValidcode, 20}});
        !r.ok())
        return r;
    // A malformed app-brand id refuses the whole step, even for deal signs that do not store it.
    const auto qbPayId = qbPayIdParam(in.qbPayId);
    if (!qbPayId)
        return refuse(QStringLiteral("二维码错误，请确认！"));
    // 0 and 4 both create an order. Any other sign outside the enum is refused inside the
    // procedure.
    return runProcedure(db, [&]() -> ProcResult {
        switch (in.dealSign) {
        case DealPreOrdered:
        case DealRequested:
            return createOrder(db, in, *qbPayId);
        case DealPaid:
            return confirmPaid(db, in, *qbPayId);
        case DealRefundRequested:
            return requestRefund(db, in);
        case DealRefunded:
            return finishRefund(db, in);
        default:
            return refuse(QStringLiteral("支付操作类型不正确"));
        }
    });
}

ProcResult BL_HV_tempAlipayInfo(const QSqlDatabase &db, const TempAlipayInfoInput &in)
{
    if (ProcResult r = checkOutsideText({{QStringLiteral("工作站地址"), in.ipAddress, 40}}); !r.ok())
        return r;
    return runProcedure(db, [&]() -> ProcResult {
        // The record is locked before the checks, so a sale marking it used at the same time is
        // waited for and then seen.
        const auto rec = lockById(db, in.alipayInfoId);
        if (!rec || rec->refundOf != 0)
            return refuse(kOrderMissing);
        if (rec->payStatus == PayUsed)
            return refuse(kPayOrderUsed);
        if (rec->payStatus != PayPaidUnused)
            return refuse(kChoosePaidOrder);
        // An empty caller number skips the number check, but the amount and platform must always
        // match the record.
        if ((!in.dealPayNo.isEmpty() && in.dealPayNo != rec->dealPayNo) || in.dealPayMoney != rec->money
            || in.payType != rec->payType)
            return refuse(QStringLiteral("交接的支付单与本次支付不符"));
        // The row stores the record's own number and amount, not the caller's.
        exec(db,
             QStringLiteral("INSERT INTO BL_TBL_tempAlipayInfo (AlipayInfoID, dealPayMoney, DealPayNO, CheckoutID, "
                            "IpAddress, Applicationtag, payType, usePayType) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {rec->id, rec->money.toParam(), rec->dealPayNo, in.checkoutId, in.ipAddress, in.applicationTag,
              rec->payType, in.usePayType});
        return {};
    });
}

ProcResult BL_HV_AlipayInfoNO(const QSqlDatabase &db, const QString &ipAddress, int alipayCheckOutType)
{
    if (alipayCheckOutType < 0 || alipayCheckOutType > 9)
        return refuse(QStringLiteral("结帐类型不正确"));
    if (ProcResult r = checkOutsideText({{QStringLiteral("工作站地址"), ipAddress, 40}}); !r.ok())
        return r;
    return runProcedure(db, [&]() -> ProcResult {
        // The row's creation time comes from the server, and RETURNING reads it back with the new
        // key, so the date in the number matches the stored row.
        const QString now = dialect(db).now();
        QSqlQuery q = exec(db,
                           QStringLiteral("INSERT INTO BL_TBL_AlipayInfoNO (IpAddress, AlipayCheckOutType, CreateDatetime) "
                                          "VALUES (?, ?, %1) RETURNING AlipayInfoNOID, CreateDatetime")
                               .arg(now),
                           {nullIfBlank(ipAddress, 40), alipayCheckOutType});
        q.next();
        // "NP", the check-out type, the server's date and the number's key:
        // unique however many workstations ask, and at most 21 characters.
        ProcResult r;
        // Example: type 3 with key 42 gives NP, 3, the eight digits of the server's date and
        // 0000000042, because the key is padded with zeros to ten digits.
        r.outputs.insert(QStringLiteral("DealPayNO"),
                         QStringLiteral("NP%1%2%3")
                             .arg(alipayCheckOutType)
                             .arg(toDateTime(q.value(1)).toString(QStringLiteral("yyyyMMdd")))
                             .arg(q.value(0).toLongLong(), 10, 10, QLatin1Char('0')));
        return r;
    });
}

BoundSql AlipayInfoListStatement(const QSqlDatabase &db, const AlipayInfoFilter &filter)
{
    requireOutsideText(alipayInfoFilterTexts(filter));
    // The arguments follow the placeholders: lifetime start for the CASE, then begin and end. Each
    // added filter appends one condition and one argument in step.
    BoundSql q{listSelect() + QStringLiteral("WHERE a.CreateDatetime >= ? AND a.CreateDatetime < ?"),
               {lifetimeStart(db, filter.orderLifetimeHours), dateTimeParam(filter.begin), dateTimeParam(filter.end)}};
    if (!filter.staffId.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" AND a.staffID = ?");
        q.args << filter.staffId.trimmed();
    }
    // -999 means no filter; any other value, even one outside the enum, filters exactly.
    if (filter.payStatus != -999) {
        q.sql += QStringLiteral(" AND a.PayStatus = ?");
        q.args << filter.payStatus;
    }
    if (!filter.dealPayNo.trimmed().isEmpty()) {
        // The order number matches as a substring through the dialect's LIKE form and
        // likeContains.
        q.sql += QStringLiteral(" AND ") + dialect(db).likeText(QStringLiteral("a.DealPayNO"));
        q.args << likeContains(filter.dealPayNo.trimmed());
    }
    if (filter.payType != -999) {
        q.sql += QStringLiteral(" AND a.payType = ?");
        q.args << filter.payType;
    }
    return q;
}

QList<OutsideText> alipayInfoFilterTexts(const AlipayInfoFilter &filter)
{
    // The same trimmed texts the statement binds are the ones checked, with the order number
    // limited to kDealPayNoMax.
    return {{QStringLiteral("操作员"), filter.staffId.trimmed(), 10},
            {QStringLiteral("订单号"), filter.dealPayNo.trimmed(), kDealPayNoMax}};
}

ProcResult BL_HV_GetAlipayInfo_print(const QSqlDatabase &db, int alipayInfoId, int orderLifetimeHours)
{
    // The receipt columns are appended after the list columns, and the lifetime start is bound
    // before the record id.
    return guardedRead(QStringLiteral("BL_HV_GetAlipayInfo_print"), [&] {
        QSqlQuery q = exec(db,
                           listSelect(QStringLiteral(", a.qrcode, a.tradeNO, a.PayDatetime, a.CheckoutID"))
                               + QStringLiteral("WHERE a.AlipayInfoID = ?"),
                           {lifetimeStart(db, orderLifetimeHours), alipayInfoId});
        ProcResult r;
        r.rows = readAll(q);
        if (r.rows.isEmpty())
            return refuse(kOrderMissing);
        return r;
    });
}

void DeleteTempAlipayInfo(const QSqlDatabase &db, const QString &ipAddress, int platformPlus1, int usePayType,
                          int applicationTag)
{
    QString sql = QStringLiteral("DELETE FROM BL_TBL_tempAlipayInfo WHERE IpAddress = ? AND Applicationtag = ? "
                                 "AND usePayType = ?");
    QVariantList args{ipAddress, applicationTag, usePayType};
    // Example: platformPlus1 3 deletes only payType 2. A value of 0 or below deletes every
    // platform.
    if (platformPlus1 >= 1) {
        sql += QStringLiteral(" AND payType = ?");
        args << platformPlus1 - 1;
    }
    exec(db, sql, args);
}

std::optional<TempAlipayPay> GetTempAlipayPay(const QSqlDatabase &db, const QString &ipAddress, int payType,
                                              int usePayType, int applicationTag)
{
    // Example: a use kind of 5 reads use kind 0.
    const int use = (usePayType == 0 || usePayType == 1) ? usePayType : 0;
    // The highest tempAlipayInfoID wins when one workstation has handed over several payments.
    QSqlQuery q = exec(db,
                       QStringLiteral("SELECT dealPayMoney, AlipayInfoID FROM BL_TBL_tempAlipayInfo WHERE IpAddress = ? "
                                      "AND Applicationtag = ? AND payType = ? AND usePayType = ? "
                                      "ORDER BY tempAlipayInfoID DESC LIMIT 1"),
                       {ipAddress, applicationTag, payType, use});
    if (!q.next())
        return std::nullopt;
    return TempAlipayPay{Fixed2::fromVariant(q.value(0)), q.value(1).toInt()};
}

namespace {

// Why an order cannot pay a sale: it is no paid order, it was used, or a
// refund of it was requested or done (a refund the platform refused for good
// took nothing back). Nothing when it is paid and unused.
std::optional<QString> unusableForSale(const QSqlDatabase &db, const std::optional<LockedRecord> &order)
{
    // The checks run in this order, so a used order reports used before any refund is looked at.
    if (!order || order->refundOf != 0)
        return kOrderMissing;
    if (order->payStatus == PayUsed)
        return kPayOrderUsed;
    if (order->payStatus == PayRefundedWhole)
        return kRefundedWhole;
    if (order->payStatus != PayPaidUnused)
        return kChoosePaidOrder;
    // Any refund row not refused blocks the sale, whether the refund is requested or done.
    if (scalar(db, QStringLiteral("SELECT 1 FROM BL_TBL_AlipayInfo WHERE RefundOfID = ? AND Refused = 0"), {order->id})
            .isValid())
        return kAlreadyRefunded;
    return std::nullopt;
}

} // namespace

std::optional<QString> AlipayInfoUnusableForSale(const QSqlDatabase &db, int alipayInfoId)
{
    // Reads without a lock, so the answer can change before MarkAlipayInfoUsed locks the row.
    return unusableForSale(db, readRecord(db, QStringLiteral("WHERE AlipayInfoID = ?"), alipayInfoId, false));
}

ProcResult MarkAlipayInfoUsed(const QSqlDatabase &db, int alipayInfoId, Fixed2 lineAmount)
{
    // The order row first: a refund request or another sale of this order
    // queues here, and the checks below read what it left. They are separate
    // statements on purpose: a condition inside the locking statement (a
    // subquery) would still see the rows as they were before the wait.
    const auto order = lockById(db, alipayInfoId);
    if (const auto unusable = unusableForSale(db, order))
        return refuse(*unusable);
    // The order is known to exist here, because unusableForSale reports a missing order. Example:
    // an order of 50.00 refuses a line of 49.99 and names 50.00 in the message.
    if (lineAmount.isNegative() || lineAmount.isZero() || lineAmount != order->money)
        return refuse(kLineNotOrderAmount.arg(order->money.toString2()));
    exec(db, QStringLiteral("UPDATE BL_TBL_AlipayInfo SET PayStatus = 2 WHERE AlipayInfoID = ?"), {order->id});
    return {};
}

void SetAlipayPrintFlag(const QSqlDatabase &db, int alipayInfoId, int printFlag)
{
    // Any non-zero flag is stored as 1.
    exec(db, QStringLiteral("UPDATE BL_TBL_AlipayInfo SET PrintFlag = ? WHERE AlipayInfoID = ?"),
         {printFlag == 0 ? 0 : 1, alipayInfoId});
}

int AlipayPrintFlag(const QSqlDatabase &db, int alipayInfoId)
{
    const QVariant v = scalar(db, QStringLiteral("SELECT PrintFlag FROM BL_TBL_AlipayInfo WHERE AlipayInfoID = ?"),
                              {alipayInfoId});
    // -1 stands for a missing record and is never a stored flag, because SetAlipayPrintFlag stores
    // only 0 or 1.
    return v.isValid() ? v.toInt() : -1;
}

void SetAlipayQbPayID(const QSqlDatabase &db, const QString &dealPayNo, const QString &qbPayId)
{
    const auto id = qbPayIdParam(qbPayId);
    // An id that qbPayIdParam rejects is written as NULL, not refused.
    exec(db, QStringLiteral("UPDATE BL_TBL_AlipayInfo SET QbPayID = ? WHERE DealPayNO = ?"),
         {id ? *id : nullInt(), dealPayNo});
}

void MarkBarcodePayFailed(const QSqlDatabase &db, const QString &dealPayNo)
{
    // The status condition leaves paid orders untouched even if the platform's failure arrives
    // late.
    exec(db, QStringLiteral("UPDATE BL_TBL_AlipayInfo SET remark = ?, Refused = 1 WHERE DealPayNO = ? AND PayStatus = 0"),
         {kBarcodePayFailedRemark, dealPayNo});
}

void MarkAlipayRefused(const QSqlDatabase &db, const QString &dealPayNo)
{
    // Applies to unpaid payment orders and requested refunds alike; confirmed records are never
    // marked.
    exec(db, QStringLiteral("UPDATE BL_TBL_AlipayInfo SET Refused = 1 WHERE DealPayNO = ? AND PayStatus IN (0, 7)"),
         {dealPayNo});
}

void MarkAlipayUnpaidExpired(const QSqlDatabase &db, const QString &dealPayNo, int lifetimeHours)
{
    // The cut-off is lifetimeStart, so the order must be older than lifetimeHours on the server's
    // clock.
    exec(db,
         QStringLiteral("UPDATE BL_TBL_AlipayInfo SET Refused = 1 WHERE DealPayNO = ? AND PayStatus = 0 "
                        "AND CreateDatetime < ?"),
         {dealPayNo, lifetimeStart(db, lifetimeHours)});
}

std::optional<AlipayRecordState> AlipayRecordStateOf(const QSqlDatabase &db, int alipayInfoId)
{
    // Read without a lock; see AlipayOrderStateOf for the locked form.
    QSqlQuery q = exec(db,
                       QStringLiteral("SELECT PayStatus, Refused, DealPayMoney FROM BL_TBL_AlipayInfo "
                                      "WHERE AlipayInfoID = ?"),
                       {alipayInfoId});
    if (!q.next())
        return std::nullopt;
    return AlipayRecordState{q.value(0).toInt(), q.value(1).toInt() != 0, Fixed2::fromVariant(q.value(2))};
}

std::optional<AlipayRecordState> AlipayOrderStateOf(const QSqlDatabase &db, const QString &dealPayNo)
{
    std::optional<AlipayRecordState> state;
    // The locked read runs inside a procedure so the row lock can be taken, and the lock is held
    // only for that procedure.
    const ProcResult r = runProcedure(db, [&]() -> ProcResult {
        QSqlQuery q = exec(db,
                           QStringLiteral("SELECT PayStatus, Refused, DealPayMoney FROM BL_TBL_AlipayInfo WHERE DealPayNO = ?")
                               + dialect(db).forUpdate(),
                           {dealPayNo});
        if (q.next())
            state = AlipayRecordState{q.value(0).toInt(), q.value(1).toInt() != 0, Fixed2::fromVariant(q.value(2))};
        return {};
    });
    // A failed procedure is thrown, so nullopt always means no such order and never an error.
    if (!r.ok())
        throw r.asFailure();
    return state;
}

bool IsAlipayOutcomeUnknown(const QSqlDatabase &db, const QString &dealPayNo)
{
    const auto state = AlipayOrderStateOf(db, dealPayNo);
    // A missing order counts as known, so it is never polled.
    return state && state->outcomeUnknown();
}

bool IsAlipaySettled(const QSqlDatabase &db, int alipayInfoId)
{
    // Any status other than 0 counts, refund rows included.
    return scalar(db, QStringLiteral("SELECT 1 FROM BL_TBL_AlipayInfo WHERE PayStatus <> 0 AND AlipayInfoID = ?"),
                  {alipayInfoId})
        .isValid();
}

void SetPrintAlipay(const QSqlDatabase &db, const QString &machineIp)
{
    // One row per workstation and info name; a second print only sets the value to '1' again.
    exec(db,
         QStringLiteral("INSERT INTO BL_TBL_OperatorStatus (MachineIP, infoname, InfoValue) VALUES (?, 'printAlipay', '1') "
                        "ON CONFLICT (MachineIP, infoname) DO UPDATE SET InfoValue = '1'"),
         {machineIp});
}

std::optional<int> CheckOutIsQb(const QSqlDatabase &db, int checkoutId)
{
    const QVariant v = scalar(db, QStringLiteral("SELECT isQb FROM BL_TBL_CheckOut WHERE CheckOutID = ?"), {checkoutId});
    if (!v.isValid())
        return std::nullopt;
    return v.toInt();
}

std::optional<QbPayRecord> FindQbPayRecord(const QSqlDatabase &db, int qbPayId)
{
    // Refund rows are excluded, and the lowest AlipayInfoID is the earliest record of the id.
    QSqlQuery q = exec(db,
                       QStringLiteral("SELECT AlipayInfoID, PayStatus, QbPaymode, DealPayMoney, DealPayNO, QbValidcode, "
                                      "QbPayID FROM BL_TBL_AlipayInfo WHERE QbPayID = ? AND RefundOfID IS NULL "
                                      "ORDER BY AlipayInfoID LIMIT 1"),
                       {qbPayId});
    if (!q.next())
        return std::nullopt;
    return QbPayRecord{q.value(0).toInt(),       q.value(1).toInt(),       q.value(2).toInt(),
                       Fixed2::fromVariant(q.value(3)), q.value(4).toString(), q.value(5).toString(),
                       q.value(6).toString()};
}

ProcResult UnknownAlipayInfo(const QSqlDatabase &db, const QString &ipAddress, int lifetimeHours, int applicationTag)
{
    return guardedRead(QStringLiteral("UnknownAlipayInfo"), [&] {
        // start is bound twice: once for the list's CASE and once for the age filter. Every row
        // returned was created at or after start, so none of them shows "未确认".
        const QVariant start = lifetimeStart(db, lifetimeHours);
        QSqlQuery q = exec(db,
                           listSelect()
                               + QStringLiteral("WHERE a.IpAddress = ? AND a.Applicationtag = ? AND a.PayStatus IN (0, 7) "
                                                "AND a.Refused = 0 AND a.CreateDatetime >= ? ORDER BY a.AlipayInfoID"),
                           {start, ipAddress, applicationTag, start});
        ProcResult r;
        r.rows = readAll(q);
        return r;
    });
}

} // namespace dc::db

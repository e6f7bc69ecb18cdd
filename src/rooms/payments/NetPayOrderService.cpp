/*
 * Drives one network payment order through its gateway calls and its database record. SetupPayment
 * must come first: it fixes the platform and channel and copies the request into m_request. The
 * setters then adjust the request. PrecreateOrder, BarcodePay, QueryOrder and Refund send
 * asynchronously with the service as context. Their answers copy the platform's outputs into
 * m_request and write them through SaveAlipayInfo. m_statusText and m_queryOutcome are left for
 * callers to read once `done` has run.
 */
#include "rooms/payments/NetPayOrderService.h"

#include "core/failures/DatabaseFailure.h"
#include "core/failures/DatabaseGuard.h"
#include "core/failures/ErrorLog.h"
#include "core/MessageBox.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/rooms/payments/PaymentOrders.h"

#include <QTime>

namespace dc::rooms {

namespace {

// A linear search of the state table. An unlisted state is shown as its raw text, marked not paid,
// with the view's default end.
template <std::size_t N>
PayStateView lookUp(const PayStateRow (&table)[N], const QString &state)
{
    for (const PayStateRow &row : table)
        if (state == QLatin1String(row.state))
            return {QString::fromUtf8(row.text), row.paid, row.end};
    return {state, false};
}

// The platform's answer to a status query, whichever platform asked.
struct StatusAnswer {
    GatewayReply reply;
    QString state;         // empty for app-brand pay, which returns no text
    // The key looked up in the state table: the state text for WeChat and Alipay, and the numeric
    // status as text for app-brand pay (status 2 becomes "2").
    QString stateForTable;
    QString tradeNo;
    QString buyerAccount;
    Fixed2 paidAmount;
};

// A trade number "id|code": the id (when it is a whole number the records
// can keep) and the code; otherwise no id.
void splitTradeNumber(const QString &tradeNo, QString *qbPayId, QString *qbPayCode)
{
    // Examples: "123|AB" gives "123" and "AB"; " 007|C" gives "7" and "C"; "x|AB" gives "-1" and
    // "AB"; "123" alone gives "-1" and an empty code. Parts after the second are ignored.
    const QStringList parts = tradeNo.split(QLatin1Char('|'));
    if (parts.size() < 2) {
        *qbPayId = QStringLiteral("-1");
        qbPayCode->clear();
        return;
    }
    bool ok = false;
    const int id = parts[0].trimmed().toInt(&ok);
    *qbPayId = ok && id >= 0 ? QString::number(id) : QStringLiteral("-1");
    *qbPayCode = parts[1];
}

} // namespace

PayStateView describePayState(int platform, const QString &state)
{
    // Any platform other than WeChat and app-brand reads the Alipay table.
    switch (platform) {
    case kWxpay:
        return lookUp(kWxpayStates, state);
    case kQbpay:
        return lookUp(kQbpayStates, state);
    default:
        return lookUp(kAlipayStates, state);
    }
}

NetPayOrderService::NetPayOrderService(NetPayGateway &gateway, QSqlDatabase db, QObject *parent)
    : QObject(parent), m_gateway(gateway), m_db(std::move(db))
{
}

void NetPayOrderService::SetupPayment(int platform, const TAlipay_DealSet &in)
{
    // An unknown platform falls back to Alipay, so m_platform is one of the three platforms and
    // m_channel is that platform's config.
    m_platform = (platform == kWxpay || platform == kQbpay) ? platform : kAlipay;
    m_channel = m_platform == kWxpay ? WxpayConfig : m_platform == kQbpay ? QbpayConfig : AlipayConfig;
    // The request is reset first, so the fields not copied here (qrcode, trade number, buyer
    // account, AlipayInfoID, expiry) start empty instead of carrying over from an earlier order.
    m_request = TAlipay_DealSet{};
    m_request.DealPayMoney = in.DealPayMoney;
    m_request.DealPayNO = in.DealPayNO;
    m_request.BuyerID = in.BuyerID;
    m_request.CheckoutID = in.CheckoutID;
    m_request.StaffID = in.StaffID;
    m_request.SourceAlipayInfoID = in.SourceAlipayInfoID;
    m_request.OldDealPayNO = in.OldDealPayNO;
    m_request.RefundedOrderMoney = in.RefundedOrderMoney;
    m_request.QbPayID = in.QbPayID;
    m_request.QbPayCode = in.QbPayCode;
    m_request.QbValidcode = in.QbValidcode;
    m_request.RefundedQbPayID = in.RefundedQbPayID;
    m_request.QbPaymode = in.QbPaymode;
    m_request.ToExcel = in.ToExcel;
    m_request.PrintReport = in.PrintReport;
    // The subject sent to the platform is the channel's shop name, never anything taken from `in`.
    m_request.subject = m_channel.ShopName;
}

void NetPayOrderService::renewDealPayNO(int checkOutType)
{
    // When the database refuses, the order number becomes empty; GetNewDealPayNO has already shown
    // the refusal.
    m_request.DealPayNO = GetNewDealPayNO(checkOutType);
}

void NetPayOrderService::setBuyerCode(const QString &code)
{
    m_request.BuyerID = code;
}

void NetPayOrderService::setQbPaidCode(const QString &code, const QString &payId, const QString &validCode, int paymode)
{
    m_request.BuyerID = code;
    m_request.QbPayID = payId;
    m_request.QbValidcode = validCode;
    m_request.QbPaymode = paymode;
}

void NetPayOrderService::continueRecordedOrder(const db::QbPayRecord &record, const QString &staffId)
{
    m_request.AlipayInfoID = record.alipayInfoId;
    // Both ids take the recorded order's id, so the next SaveAlipayInfo passes that record as its
    // source.
    m_request.SourceAlipayInfoID = record.alipayInfoId;
    m_request.DealPayMoney = record.dealPayMoney;
    m_request.StaffID = staffId;
    m_request.DealPayNO = record.dealPayNo;
    m_request.QbValidcode = record.qbValidcode;
    m_request.QbPayID = record.qbPayId;
}

void NetPayOrderService::handOverPaidOrder(int alipayInfoId, Fixed2 money, const QString &dealPayNo)
{
    m_request.AlipayInfoID = alipayInfoId;
    m_request.DealPayMoney = money;
    m_request.DealPayNO = dealPayNo;
}

void NetPayOrderService::takeRecordedAmount(Fixed2 money)
{
    m_request.DealPayMoney = money;
}

QString NetPayOrderService::GetNewDealPayNO(int checkOutType)
{
    // Asks the database for the next order number for this machine and check-out type. The result
    // is empty when the database refuses.
    const db::ProcResult r = db::BL_HV_AlipayInfoNO(m_db, MachineIP, checkOutType);
    if (!r.ok()) {
        showRefusal(r, QStringLiteral("BL_HV_AlipayInfoNO"));
        return {};
    }
    return r.outputs.value(QStringLiteral("DealPayNO")).toString();
}

bool NetPayOrderService::SaveAlipayInfo(int dealSign, bool print)
{
    db::AlipayInfoInput in;
    in.sourceAlipayInfoId = m_request.SourceAlipayInfoID;
    in.dealPayMoney = m_request.DealPayMoney;
    in.dealPayNo = m_request.DealPayNO;
    in.buyerId = m_request.BuyerID;
    in.ipAddress = MachineIP;
    in.staffId = m_request.StaffID;
    in.dealSign = dealSign;
    in.qrcode = m_request.qrcode;
    in.alipayInfoAccount = m_request.AlipayInfoAccount;
    in.tradeNo = m_request.tradeNO;
    in.payType = m_platform;
    in.qbPayId = m_request.QbPayID;
    in.qbPayCode = m_request.QbPayCode;
    in.qbValidcode = m_request.QbValidcode;
    in.qbExpires = m_request.QbExpires;
    in.qbPaymode = m_request.QbPaymode;
    // A refund confirmation is not a real check-out id, so -1 is stored in its place.
    in.checkoutId = m_request.CheckoutID == kRefundConfirmation ? -1 : m_request.CheckoutID;
    const db::ProcResult r = db::BL_HV_AlipayInfo(m_db, in);
    // Cleared before the result is checked, so a refused write reads as unchanged and suppresses
    // printing.
    m_recordChanged = false;
    if (!r.ok()) {
        showRefusal(r, QStringLiteral("BL_HV_AlipayInfo"));
        return false;
    }
    m_request.AlipayInfoID = r.outputs.value(QStringLiteral("AlipayInfoID")).toInt();
    m_recordChanged = r.outputs.value(QStringLiteral("Changed")).toBool();
    // A record that was already in this state was printed when it got there.
    if (print && dealSign != db::DealRequested && m_recordChanged && printReceipt)
        printReceipt(m_request.AlipayInfoID, false);
    return true;
}

void NetPayOrderService::closeIfEnded(StateEnd end)
{
    if (end == StateEnd::Open)
        return;
    GuardDatabaseQuietly(QStringLiteral("QueryOrder"), [&] {
        // A final end marks the order refused. Any other end that is not open marks it unpaid and
        // expired after the configured lifetime in hours.
        if (end == StateEnd::Final)
            db::MarkAlipayRefused(m_db, m_request.DealPayNO);
        else
            db::MarkAlipayUnpaidExpired(m_db, m_request.DealPayNO, NetPayOrderLifetimeHours);
    });
}

QString NetPayOrderService::failureWords(const QString &call, const GatewayReply &reply) const
{
    // The log gets the call, the order number and the codes. The operator gets only the words, so
    // no codes reach a message box.
    WriteErrorLog(QStringLiteral("%1 %2: %3").arg(call, m_request.DealPayNO, reply.logText()),
                  QStringLiteral("NetPayOrderService"));
    return reply.operatorText();
}

bool NetPayOrderService::showFailure(bool show, const QString &call, const GatewayReply &reply)
{
    // Returns true for any failure, so the caller stops, whether or not the failure was shown.
    if (reply.ok())
        return false;
    if (show)
        ShowMsg(failureWords(call, reply));
    return true;
}

bool NetPayOrderService::recordedPaid() const
{
    std::optional<db::AlipayRecordState> state;
    GuardDatabaseQuietly(QStringLiteral("WriteOffPayment"),
                         [&] { state = db::AlipayOrderStateOf(m_db, m_request.DealPayNO); });
    // False both when no record state could be read and when the record is unpaid; in either case
    // the caller goes on to write off.
    return state && state->payStatus != db::PayUnpaid;
}

void NetPayOrderService::QueryOrder(bool show, std::function<void(bool)> done)
{
    // m_queryOutcome is 0 when the platform answered normally, -1 when there was no answer to
    // believe, and -2 when the platform reported an error. QueryAndConfirm reads it after `done`.
    m_queryOutcome = 0;
    auto handle = [this, show, done](const StatusAnswer &a) {
        if (!a.reply.answered()) {
            showFailure(show, QStringLiteral("QueryOrder"), a.reply);
            m_queryOutcome = -1;
            return done(false);
        }
        const bool refundConfirmation = m_request.CheckoutID == kRefundConfirmation;
        // A refund order the platform cannot report on is refunded again
        // under its own number, which the platform takes only once.
        if (refundConfirmation && a.state.trimmed().isEmpty())
            return RefundOrder(show, done);
        if (a.reply.errcode != 0) {
            // Closed for good: the order is no longer asked about. Any other
            // error leaves it unknown, to be asked again.
            if (a.reply.refused())
                GuardDatabaseQuietly(QStringLiteral("QueryOrder"), [&] { db::MarkAlipayRefused(m_db, m_request.DealPayNO); });
            showFailure(show, QStringLiteral("QueryOrder"), a.reply);
            m_queryOutcome = -2;
            return done(false);
        }
        const PayStateView view = describePayState(m_platform, a.stateForTable);
        // The current time is appended so the operator can see when the last answer came, for
        // example "… 14:03:27".
        m_statusText = view.text + QStringLiteral("  ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        // When the order is not paid, a refund confirmation never closes its order here; any other
        // order is closed if its state has ended.
        if (!view.paid) {
            if (!refundConfirmation)
                closeIfEnded(view.end);
            return done(false);
        }
        // The outputs differ by platform. WeChat gives a trade number but no account. App-brand
        // gives the amount actually paid, which replaces the requested amount, and no trade
        // number. Alipay gives both the account and the trade number.
        if (m_platform == kWxpay) {
            m_request.AlipayInfoAccount.clear();
            m_request.tradeNO = a.tradeNo;
        } else if (m_platform == kQbpay) {
            m_request.DealPayMoney = a.paidAmount;
            m_request.tradeNO.clear();
        } else {
            m_request.AlipayInfoAccount = a.buyerAccount;
            m_request.tradeNO = a.tradeNo;
        }
        // A confirmed refund needs no write-off or trade-number split; the caller records it.
        if (refundConfirmation)
            return done(true);
        // A trade number of the form id|code also fills QbPayID and QbPayCode for the write-off
        // below.
        if (m_platform != kQbpay && !m_request.tradeNO.isEmpty())
            splitTradeNumber(m_request.tradeNO, &m_request.QbPayID, &m_request.QbPayCode);
        // When the new WeChat or Alipay channel is selected (NewOrOld 1), the payment counts as
        // paid without any write-off.
        if ((m_platform == kAlipay && AlipayNewOrOld == 1) || (m_platform == kWxpay && WxpayNewOrOld == 1))
            return done(true);
        // Read under the order's lock, after the platform's answer: whoever
        // recorded it paid first wrote it off, and one write-off is enough.
        if (recordedPaid())
            return done(true);
        // A failed write-off shows its own message, and its result becomes the query's.
        // m_queryOutcome stays 0, so QueryAndConfirm reports 1 (not yet paid).
        WriteOffPayment([this, show, done](bool ok, const GatewayReply &reply) {
            if (!ok && show)
                ShowMsg(failureWords(QStringLiteral("WriteOffPayment"), reply));
            done(ok);
        });
    };

    // Every path ends in `handle`. App-brand pay is asked about by pay id, the other platforms by
    // order number.
    if (m_platform == kWxpay) {
        m_gateway.wx_orderquery(this, m_channel, m_request.DealPayNO, [handle](const OrderQueryReply &r) {
            handle({r, r.state, r.state, r.tradeNo, {}, {}});
        });
    } else if (m_platform == kQbpay) {
        // A QbPayID that is not a number is sent as 0, because toInt returns 0 when it fails.
        m_gateway.qbpay_getpaystatus(this, m_channel, m_request.QbPayID.toInt(), [handle](const QbStatusReply &r) {
            handle({r, {}, QString::number(r.status), {}, {}, r.paidAmount});
        });
    } else {
        m_gateway.alipay_query(this, m_channel, m_request.DealPayNO, [handle](const OrderQueryReply &r) {
            handle({r, r.state, r.state, r.tradeNo, r.buyerAccount, {}});
        });
    }
}

void NetPayOrderService::QueryAndConfirm(bool show, bool print, std::function<void(int)> done)
{
    // `done` gets 0 once the order is paid and the paid record has been written, 1 when the
    // platform answered but the order is not paid, and -1 when the answer failed or carried an
    // error. Example: a waiting state leaves the order unpaid with m_queryOutcome 0, so the result
    // is 1.
    QueryOrder(show, [this, print, done](bool paid) {
        if (paid) {
            SaveAlipayInfo(db::DealPaid, print);
            return done(0);
        }
        done(m_queryOutcome != 0 ? -1 : 1);
    });
}

void NetPayOrderService::WriteOffPayment(std::function<void(bool, const GatewayReply &)> done)
{
    const int payKind = m_platform == kWxpay ? 1 : m_platform == kQbpay ? 3 : 2;
    m_gateway.qbpay_usepayinfo(this, m_channel, m_request.DealPayNO, m_request.QbPayID.toInt(), payKind, m_request.DealPayMoney,
                               m_request.QbPaymode, m_request.QbValidcode, [this, done](const WriteOffReply &r) {
                                   // 6408: the order was written off already.
                                   if (!r.answered() || (r.errcode != 0 && r.errcode != 6408))
                                       return done(false, r);
                                   if (r.errcode == 0 && m_platform == kQbpay)
                                       m_request.QbPayCode = r.code;
                                   done(true, r);
                               });
}

void NetPayOrderService::RefundOrder(bool show, std::function<void(bool)> done)
{
    // There are three outcomes. A final refusal marks the refund order refused. Any other failure
    // leaves the outcome unknown. Success puts the platform's outputs in m_request for the
    // caller's next save.
    auto handle = [this, show, done](const RefundReply &r) {
        if (r.refused()) {
            showFailure(show, QStringLiteral("RefundOrder"), r);
            GuardDatabaseQuietly(QStringLiteral("RefundOrder"), [&] { db::MarkAlipayRefused(m_db, m_request.DealPayNO); });
            return done(false);
        }
        if (!r.ok()) {
            // The platform may have refunded: the refund order stays
            // requested and is asked about until its outcome is known.
            if (show)
                ShowMsg(failureWords(QStringLiteral("RefundOrder"), r) + kRefundUnknown);
            return done(false);
        }
        if (m_platform == kQbpay) {
            m_request.AlipayInfoAccount.clear();
            m_request.QbPayID = QString::number(r.newPayId);
            m_request.QbPayCode = r.code;
            m_request.tradeNO.clear();
        } else {
            m_request.AlipayInfoAccount = m_platform == kAlipay ? r.buyerAccount : QString();
            m_request.tradeNO = r.tradeNo;
            if (!m_request.tradeNO.isEmpty())
                splitTradeNumber(m_request.tradeNO, &m_request.QbPayID, &m_request.QbPayCode);
        }
        // Every successful refund sets mode 2, as BarcodePay does; PrecreateOrder uses 1.
        m_request.QbPaymode = 2;
        done(true);
    };
    // The argument lists differ. WeChat also needs the refunded order's total. App-brand needs the
    // refunded pay id and leads with the new refund number.
    if (m_platform == kWxpay)
        m_gateway.wx_refund(this, m_channel, m_request.OldDealPayNO, m_request.DealPayNO, m_request.RefundedOrderMoney,
                            m_request.DealPayMoney, handle);
    else if (m_platform == kQbpay)
        m_gateway.qbpay_refund(this, m_channel, m_request.DealPayNO, m_request.RefundedQbPayID.toInt(), m_request.OldDealPayNO,
                               m_request.DealPayMoney, handle);
    else
        m_gateway.alipay_refund(this, m_channel, m_request.OldDealPayNO, m_request.DealPayNO, m_request.DealPayMoney, handle);
}

void NetPayOrderService::Refund(std::function<void(bool)> done)
{
    // Both order numbers are checked before anything is recorded, so an empty one never reaches
    // the database or the platform.
    if (m_request.OldDealPayNO.trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("原订单号不能为空"));
        return done(false);
    }
    if (m_request.DealPayNO.trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("订单号不能为空"));
        return done(false);
    }
    // The refund is sent only once the database has accepted it: it never
    // takes more than the paid amount less the refunds already asked for.
    if (!SaveAlipayInfo(db::DealRefundRequested, false))
        return done(false);
    RefundOrder(true, [this, done](bool ok) {
        if (!ok)
            return done(false);
        // The result is ignored because the platform has already refunded, so `done` still reports
        // success. SaveAlipayInfo shows any refusal itself and prints only a changed record.
        SaveAlipayInfo(db::DealRefunded, true);
        ShowMsg(QStringLiteral("退单成功"));
        done(true);
    });
}

void NetPayOrderService::PrecreateOrder(std::function<void(bool)> done)
{
    // Negative amounts are always refused. Zero is allowed only for an app-brand pre-order.
    if (m_request.DealPayMoney.isNegative() || (m_request.DealPayMoney.isZero() && m_platform != kQbpay)) {
        ShowMsg(QStringLiteral("支付金额不能小于0"));
        return done(false);
    }
    // Cleared first, so a failed pre-order leaves no stale code from an earlier one.
    m_request.qrcode.clear();
    auto handle = [this, done](const PreOrderReply &r) {
        if (showFailure(true, QStringLiteral("PrecreateOrder"), r))
            return done(false);
        m_request.qrcode = r.qrcode;
        if (m_platform == kQbpay)
            m_request.QbPayID = QString::number(r.payId);
        m_request.QbPaymode = 1;
        // Recorded only after the platform returned its code. Printing still depends on the record
        // having changed.
        SaveAlipayInfo(db::DealPreOrdered, true);
        done(true);
    };
    if (m_platform == kWxpay)
        m_gateway.wx_unifiedorder(this, m_channel, m_request.subject, m_request.DealPayNO, m_request.DealPayMoney, MachineIP,
                                  handle);
    else if (m_platform == kQbpay)
        m_gateway.qbpay_requestpaybarcode(this, m_channel, m_request.DealPayNO, m_request.DealPayMoney, m_request.subject,
                                          QbpayOtherName, handle);
    else
        m_gateway.alipay_precreate(this, m_channel, m_request.DealPayNO, m_request.subject, m_request.DealPayMoney, MachineIP,
                                   ShopNo, handle);
}

void NetPayOrderService::BarcodePay(std::function<void(BarcodeOutcome)> done)
{
    m_request.BuyerID = m_request.BuyerID.trimmed();
    // Cleared so the record written below carries no pay id from an earlier order; the app-brand
    // id arrives only with a successful answer.
    m_request.QbPayID.clear();
    m_request.QbPaymode = 2;
    // Nothing is sent that is not on record first.
    if (!SaveAlipayInfo(db::DealRequested, false))
        return done(BarcodeOutcome::NotSent);
    auto handle = [this, done](const BarcodePayReply &r) {
        if (r.ok()) {
            if (m_platform == kQbpay) {
                // The app-brand pay id is stored at once, because QueryOrder asks about app-brand
                // orders by pay id.
                m_request.QbPayID = QString::number(r.payId);
                GuardDatabase(QStringLiteral("BarcodePay"),
                              [&] { db::SetAlipayQbPayID(m_db, m_request.DealPayNO, m_request.QbPayID); });
            }
            return done(BarcodeOutcome::Paid);
        }
        if (r.refused()) {
            // Only the platform's final refusal marks the order failed.
            ShowMsg(failureWords(QStringLiteral("BarcodePay"), r));
            GuardDatabase(QStringLiteral("BarcodePay"), [&] { db::MarkBarcodePayFailed(m_db, m_request.DealPayNO); });
            return done(BarcodeOutcome::Refused);
        }
        // Any other error ("user paying", "system busy") or no answer to
        // believe: the guest may have been charged. The order stays unpaid
        // and is queried under its own number until it is known; no box
        // holds the queries up meanwhile.
        m_statusText = failureWords(QStringLiteral("BarcodePay"), r) + kPaymentUnknown;
        // The caller goes on to query; m_statusText already tells the operator that the outcome is
        // unknown.
        done(BarcodeOutcome::Unknown);
    };
    if (m_platform == kWxpay)
        m_gateway.wx_micropay(this, m_channel, m_request.subject, m_request.DealPayNO, m_request.DealPayMoney, MachineIP,
                              m_request.BuyerID, handle);
    else if (m_platform == kQbpay)
        m_gateway.qbpay_uploaduserpayinfo(this, m_channel, m_request.BuyerID, m_request.DealPayNO, m_request.DealPayMoney,
                                          m_request.subject, QbpayOtherName, handle);
    else
        m_gateway.alipay_createandpay(this, m_channel, m_request.DealPayNO, m_request.subject, m_request.DealPayMoney,
                                      m_request.BuyerID, MachineIP, ShopNo, handle);
}

} // namespace dc::rooms

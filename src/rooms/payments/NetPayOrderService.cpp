#include "rooms/payments/NetPayOrderService.h"

#include "core/failures/DatabaseGuard.h"
#include "core/MessageBox.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/rooms/payments/PaymentOrders.h"

#include <QTime>

namespace dc::rooms {

namespace {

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
    QString stateForTable;
    QString tradeNo;
    QString buyerAccount;
    Fixed2 paidAmount;
};

// A trade number "id|code": the id (when it is a whole number the records
// can keep) and the code; otherwise no id.
void splitTradeNumber(const QString &tradeNo, QString *qbPayId, QString *qbPayCode)
{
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
    m_platform = (platform == kWxpay || platform == kQbpay) ? platform : kAlipay;
    m_channel = m_platform == kWxpay ? WxpayConfig : m_platform == kQbpay ? QbpayConfig : AlipayConfig;
    request = TAlipay_DealSet{};
    request.DealPayMoney = in.DealPayMoney;
    request.DealPayNO = in.DealPayNO;
    request.BuyerID = in.BuyerID;
    request.CheckoutID = in.CheckoutID;
    request.StaffID = in.StaffID;
    request.SourceAlipayInfoID = in.SourceAlipayInfoID;
    request.OldDealPayNO = in.OldDealPayNO;
    request.RefundedOrderMoney = in.RefundedOrderMoney;
    request.QbPayID = in.QbPayID;
    request.QbPayCode = in.QbPayCode;
    request.QbValidcode = in.QbValidcode;
    request.RefundedQbPayID = in.RefundedQbPayID;
    request.QbPaymode = in.QbPaymode;
    request.ToExcel = in.ToExcel;
    request.PrintReport = in.PrintReport;
    request.subject = m_channel.ShopName;
}

QString NetPayOrderService::GetNewDealPayNO(int checkOutType)
{
    const db::ProcResult r = db::BL_HV_AlipayInfoNO(m_db, MachineIP, checkOutType);
    if (!r.ok()) {
        ShowMsg(r.ErrorMessage);
        return {};
    }
    return r.outputs.value(QStringLiteral("DealPayNO")).toString();
}

bool NetPayOrderService::SaveAlipayInfo(int dealSign, bool print)
{
    db::AlipayInfoInput in;
    in.sourceAlipayInfoId = request.SourceAlipayInfoID;
    in.dealPayMoney = request.DealPayMoney;
    in.dealPayNo = request.DealPayNO;
    in.buyerId = request.BuyerID;
    in.ipAddress = MachineIP;
    in.staffId = request.StaffID;
    in.dealSign = dealSign;
    in.qrcode = request.qrcode;
    in.alipayInfoAccount = request.AlipayInfoAccount;
    in.tradeNo = request.tradeNO;
    in.payType = m_platform;
    in.qbPayId = request.QbPayID;
    in.qbPayCode = request.QbPayCode;
    in.qbValidcode = request.QbValidcode;
    in.qbExpires = request.QbExpires;
    in.qbPaymode = request.QbPaymode;
    in.checkoutId = request.CheckoutID == kRefundConfirmation ? -1 : request.CheckoutID;
    const db::ProcResult r = db::BL_HV_AlipayInfo(m_db, in);
    m_recordChanged = false;
    if (!r.ok()) {
        ShowMsg(r.ErrorMessage);
        return false;
    }
    request.AlipayInfoID = r.outputs.value(QStringLiteral("AlipayInfoID")).toInt();
    m_recordChanged = r.outputs.value(QStringLiteral("Changed")).toBool();
    // A record that was already in this state was printed when it got there.
    if (print && dealSign != db::DealRequested && m_recordChanged && printReceipt)
        printReceipt(request.AlipayInfoID, false);
    return true;
}

void NetPayOrderService::closeIfEnded(StateEnd end)
{
    if (end == StateEnd::Open)
        return;
    GuardDatabaseQuietly(QStringLiteral("QueryOrder"), [&] {
        if (end == StateEnd::Final)
            db::MarkAlipayRefused(m_db, request.DealPayNO);
        else
            db::MarkAlipayUnpaidExpired(m_db, request.DealPayNO, NetPayOrderLifetimeHours);
    });
}

bool NetPayOrderService::showFailure(bool show, const GatewayReply &reply)
{
    if (reply.ok())
        return false;
    if (show)
        ShowMsg(reply.errorText());
    return true;
}

void NetPayOrderService::QueryOrder(bool show, std::function<void(bool)> done)
{
    m_queryOutcome = 0;
    auto handle = [this, show, done](const StatusAnswer &a) {
        if (!a.reply.answered()) {
            showFailure(show, a.reply);
            m_queryOutcome = -1;
            return done(false);
        }
        const bool refundConfirmation = request.CheckoutID == kRefundConfirmation;
        // A refund order the platform cannot report on is refunded again
        // under its own number, which the platform takes only once.
        if (refundConfirmation && a.state.trimmed().isEmpty())
            return RefundOrder(show, done);
        if (a.reply.errcode != 0) {
            // Closed for good: the order is no longer asked about. Any other
            // error leaves it unknown, to be asked again.
            if (a.reply.refused())
                GuardDatabaseQuietly(QStringLiteral("QueryOrder"), [&] { db::MarkAlipayRefused(m_db, request.DealPayNO); });
            showFailure(show, a.reply);
            m_queryOutcome = -2;
            return done(false);
        }
        const PayStateView view = describePayState(m_platform, a.stateForTable);
        m_statusText = view.text + QStringLiteral("  ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        if (!view.paid) {
            if (!refundConfirmation)
                closeIfEnded(view.end);
            return done(false);
        }
        if (m_platform == kWxpay) {
            request.AlipayInfoAccount.clear();
            request.tradeNO = a.tradeNo;
        } else if (m_platform == kQbpay) {
            request.DealPayMoney = a.paidAmount;
            request.tradeNO.clear();
        } else {
            request.AlipayInfoAccount = a.buyerAccount;
            request.tradeNO = a.tradeNo;
        }
        if (refundConfirmation)
            return done(true);
        if (m_platform != kQbpay && !request.tradeNO.isEmpty())
            splitTradeNumber(request.tradeNO, &request.QbPayID, &request.QbPayCode);
        if ((m_platform == kAlipay && AlipayNewOrOld == 1) || (m_platform == kWxpay && WxpayNewOrOld == 1))
            return done(true);
        WriteOffPayment([show, done](bool ok, const QString &failure) {
            if (!ok && show)
                ShowMsg(failure);
            done(ok);
        });
    };

    if (m_platform == kWxpay) {
        m_gateway.wx_orderquery(this, m_channel, request.DealPayNO, [handle](const OrderQueryReply &r) {
            handle({r, r.state, r.state, r.tradeNo, {}, {}});
        });
    } else if (m_platform == kQbpay) {
        m_gateway.qbpay_getpaystatus(this, m_channel, request.QbPayID.toInt(), [handle](const QbStatusReply &r) {
            handle({r, {}, QString::number(r.status), {}, {}, r.paidAmount});
        });
    } else {
        m_gateway.alipay_query(this, m_channel, request.DealPayNO, [handle](const OrderQueryReply &r) {
            handle({r, r.state, r.state, r.tradeNo, r.buyerAccount, {}});
        });
    }
}

void NetPayOrderService::QueryAndConfirm(bool show, bool print, std::function<void(int)> done)
{
    QueryOrder(show, [this, print, done](bool paid) {
        if (paid) {
            SaveAlipayInfo(db::DealPaid, print);
            return done(0);
        }
        done(m_queryOutcome != 0 ? -1 : 1);
    });
}

void NetPayOrderService::WriteOffPayment(std::function<void(bool, const QString &)> done)
{
    const int payKind = m_platform == kWxpay ? 1 : m_platform == kQbpay ? 3 : 2;
    m_gateway.qbpay_usepayinfo(this, m_channel, request.DealPayNO, request.QbPayID.toInt(), payKind, request.DealPayMoney,
                               request.QbPaymode, request.QbValidcode, [this, done](const WriteOffReply &r) {
                                   // 6408: the order was written off already.
                                   if (!r.answered() || (r.errcode != 0 && r.errcode != 6408))
                                       return done(false, r.errorText());
                                   if (r.errcode == 0 && m_platform == kQbpay)
                                       request.QbPayCode = r.code;
                                   done(true, {});
                               });
}

void NetPayOrderService::RefundOrder(bool show, std::function<void(bool)> done)
{
    auto handle = [this, show, done](const RefundReply &r) {
        if (r.refused()) {
            showFailure(show, r);
            GuardDatabaseQuietly(QStringLiteral("RefundOrder"), [&] { db::MarkAlipayRefused(m_db, request.DealPayNO); });
            return done(false);
        }
        if (!r.ok()) {
            // The platform may have refunded: the refund order stays
            // requested and is asked about until its outcome is known.
            if (show)
                ShowMsg(r.errorText() + kRefundUnknown);
            return done(false);
        }
        if (m_platform == kQbpay) {
            request.AlipayInfoAccount.clear();
            request.QbPayID = QString::number(r.newPayId);
            request.QbPayCode = r.code;
            request.tradeNO.clear();
        } else {
            request.AlipayInfoAccount = m_platform == kAlipay ? r.buyerAccount : QString();
            request.tradeNO = r.tradeNo;
            if (!request.tradeNO.isEmpty())
                splitTradeNumber(request.tradeNO, &request.QbPayID, &request.QbPayCode);
        }
        request.QbPaymode = 2;
        done(true);
    };
    if (m_platform == kWxpay)
        m_gateway.wx_refund(this, m_channel, request.OldDealPayNO, request.DealPayNO, request.RefundedOrderMoney,
                            request.DealPayMoney, handle);
    else if (m_platform == kQbpay)
        m_gateway.qbpay_refund(this, m_channel, request.DealPayNO, request.RefundedQbPayID.toInt(), request.OldDealPayNO,
                               request.DealPayMoney, handle);
    else
        m_gateway.alipay_refund(this, m_channel, request.OldDealPayNO, request.DealPayNO, request.DealPayMoney, handle);
}

void NetPayOrderService::Refund(std::function<void(bool)> done)
{
    if (request.OldDealPayNO.trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("原订单号不能为空"));
        return done(false);
    }
    if (request.DealPayNO.trimmed().isEmpty()) {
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
        SaveAlipayInfo(db::DealRefunded, true);
        ShowMsg(QStringLiteral("退单成功"));
        done(true);
    });
}

void NetPayOrderService::PrecreateOrder(std::function<void(bool)> done)
{
    if (request.DealPayMoney.isNegative() || (request.DealPayMoney.isZero() && m_platform != kQbpay)) {
        ShowMsg(QStringLiteral("支付金额不能小于0"));
        return done(false);
    }
    request.qrcode.clear();
    auto handle = [this, done](const PreOrderReply &r) {
        if (showFailure(true, r))
            return done(false);
        request.qrcode = r.qrcode;
        if (m_platform == kQbpay)
            request.QbPayID = QString::number(r.payId);
        request.QbPaymode = 1;
        SaveAlipayInfo(db::DealPreOrdered, true);
        done(true);
    };
    if (m_platform == kWxpay)
        m_gateway.wx_unifiedorder(this, m_channel, request.subject, request.DealPayNO, request.DealPayMoney, MachineIP,
                                  handle);
    else if (m_platform == kQbpay)
        m_gateway.qbpay_requestpaybarcode(this, m_channel, request.DealPayNO, request.DealPayMoney, request.subject,
                                          QbpayOtherName, handle);
    else
        m_gateway.alipay_precreate(this, m_channel, request.DealPayNO, request.subject, request.DealPayMoney, MachineIP,
                                   ShopNo, handle);
}

void NetPayOrderService::BarcodePay(std::function<void(BarcodeOutcome)> done)
{
    request.BuyerID = request.BuyerID.trimmed();
    request.QbPayID.clear();
    request.QbPaymode = 2;
    // Nothing is sent that is not on record first.
    if (!SaveAlipayInfo(db::DealRequested, false))
        return done(BarcodeOutcome::NotSent);
    auto handle = [this, done](const BarcodePayReply &r) {
        if (r.ok()) {
            if (m_platform == kQbpay) {
                request.QbPayID = QString::number(r.payId);
                GuardDatabase(QStringLiteral("BarcodePay"),
                              [&] { db::SetAlipayQbPayID(m_db, request.DealPayNO, request.QbPayID); });
            }
            return done(BarcodeOutcome::Paid);
        }
        if (r.refused()) {
            // Only the platform's final refusal marks the order failed.
            ShowMsg(r.errorText());
            GuardDatabase(QStringLiteral("BarcodePay"), [&] { db::MarkBarcodePayFailed(m_db, request.DealPayNO); });
            return done(BarcodeOutcome::Refused);
        }
        // Any other error ("user paying", "system busy") or no answer to
        // believe: the guest may have been charged. The order stays unpaid
        // and is queried under its own number until it is known.
        ShowMsg(r.errorText() + kPaymentUnknown);
        done(BarcodeOutcome::Unknown);
    };
    if (m_platform == kWxpay)
        m_gateway.wx_micropay(this, m_channel, request.subject, request.DealPayNO, request.DealPayMoney, MachineIP,
                              request.BuyerID, handle);
    else if (m_platform == kQbpay)
        m_gateway.qbpay_uploaduserpayinfo(this, m_channel, request.BuyerID, request.DealPayNO, request.DealPayMoney,
                                          request.subject, QbpayOtherName, handle);
    else
        m_gateway.alipay_createandpay(this, m_channel, request.DealPayNO, request.subject, request.DealPayMoney,
                                      request.BuyerID, MachineIP, ShopNo, handle);
}

} // namespace dc::rooms

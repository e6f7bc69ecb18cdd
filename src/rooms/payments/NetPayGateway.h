#pragma once

#include "core/settings/SystemParameters.h"
#include "database/engine/Fixed2.h"

#include <QObject>
#include <QString>

#include <functional>

namespace dc::rooms {

// Why a gateway call brought no answer that can be believed (result of the
// call; 0 = the gateway answered and its signature checked out). After any
// of these the platform may or may not have acted on the request.
enum GatewayFault {
    GatewayAnswered = 0,
    GatewayTimedOut = 1,
    GatewayUnreachable = 2,      // connection refused or dropped
    GatewayBadSignature = 3,
    GatewayMalformed = 4,        // unreadable, missing fields, output too long, bad amount
    GatewayNotConfigured = 5,    // no gateway address or a refused address
    GatewayHttpError = 6,
};

// Result of one call: the call's own result, the platform's error code
// (0 = no error), its text and whether the platform refused for good.
struct GatewayReply {
    int result = GatewayAnswered;
    int errcode = 0;
    QString error;
    bool finalRefusal = false;

    // The platform answered and reported no error.
    bool ok() const { return result == GatewayAnswered && errcode == 0; }
    // The platform answered (whatever its error code).
    bool answered() const { return result == GatewayAnswered; }
    // The platform refused for good: the order (or refund) took no money
    // and never will. Any other error leaves the outcome unknown.
    bool refused() const { return answered() && errcode != 0 && finalRefusal; }
    // What the operator is told of a failed call, in the counter's own
    // words: the platform's message for an error it reported, or what went
    // wrong on the way to it. Never a code: those go to the error log.
    QString operatorText() const;
    // The call's result, error code and message, for the error log.
    QString logText() const;
};

struct PreOrderReply : GatewayReply {
    QString qrcode;              // the code the guest scans (at most 1023 bytes)
    int payId = 0;               // app-brand pre-order only
};
struct BarcodePayReply : GatewayReply {
    int payId = 0;               // app-brand only
};
struct OrderQueryReply : GatewayReply {
    QString state;               // WeChat trade state / Alipay trade status (at most 99 bytes)
    QString tradeNo;
    QString buyerAccount;        // Alipay only
};
struct QbStatusReply : GatewayReply {
    Fixed2 paidAmount;
    int status = -1;
};
struct WriteOffReply : GatewayReply {
    QString code;                // app-brand external code
};
struct RefundReply : GatewayReply {
    QString tradeNo;
    QString buyerAccount;        // Alipay only
    int newPayId = 0;            // app-brand only
    QString code;                // app-brand only
};
struct CustomReply : GatewayReply {
    QString reply;
};

template <class Reply>
using GatewayDone = std::function<void(const Reply &)>;

// The payment gateway, one typed call per function of the payment library.
// Every call is asynchronous: `done` runs later on the calling thread, once,
// unless `context` was destroyed meanwhile. Amounts are exact hundredths;
// keys travel in the channel record and are never sent.
class NetPayGateway {
public:
    virtual ~NetPayGateway() = default;

    virtual void netpay_setchannel(int alipayNewOrOld, int wxpayNewOrOld) = 0;

    virtual void wx_unifiedorder(const QObject *context, const TAlipay_Set &channel, const QString &subject,
                                 const QString &dealPayNo, Fixed2 amount, const QString &clientIp,
                                 GatewayDone<PreOrderReply> done) = 0;
    virtual void alipay_precreate(const QObject *context, const TAlipay_Set &channel, const QString &dealPayNo,
                                  const QString &subject, Fixed2 amount, const QString &clientIp, const QString &shopNo,
                                  GatewayDone<PreOrderReply> done) = 0;
    virtual void qbpay_requestpaybarcode(const QObject *context, const TAlipay_Set &channel, const QString &dealPayNo,
                                         Fixed2 amount, const QString &subject, const QString &otherName,
                                         GatewayDone<PreOrderReply> done) = 0;

    virtual void wx_micropay(const QObject *context, const TAlipay_Set &channel, const QString &subject,
                             const QString &dealPayNo, Fixed2 amount, const QString &clientIp, const QString &buyerId,
                             GatewayDone<BarcodePayReply> done) = 0;
    virtual void alipay_createandpay(const QObject *context, const TAlipay_Set &channel, const QString &dealPayNo,
                                     const QString &subject, Fixed2 amount, const QString &buyerId,
                                     const QString &clientIp, const QString &shopNo,
                                     GatewayDone<BarcodePayReply> done) = 0;
    virtual void qbpay_uploaduserpayinfo(const QObject *context, const TAlipay_Set &channel, const QString &buyerId,
                                         const QString &dealPayNo, Fixed2 amount, const QString &subject,
                                         const QString &otherName, GatewayDone<BarcodePayReply> done) = 0;

    virtual void wx_orderquery(const QObject *context, const TAlipay_Set &channel, const QString &dealPayNo,
                               GatewayDone<OrderQueryReply> done) = 0;
    virtual void alipay_query(const QObject *context, const TAlipay_Set &channel, const QString &dealPayNo,
                              GatewayDone<OrderQueryReply> done) = 0;
    virtual void qbpay_getpaystatus(const QObject *context, const TAlipay_Set &channel, int payId,
                                    GatewayDone<QbStatusReply> done) = 0;

    // payKind: 1 WeChat Pay, 2 Alipay, 3 app-brand.
    virtual void qbpay_usepayinfo(const QObject *context, const TAlipay_Set &channel, const QString &dealPayNo,
                                  int payId, int payKind, Fixed2 amount, int qbPaymode, const QString &qbValidcode,
                                  GatewayDone<WriteOffReply> done) = 0;

    virtual void wx_refund(const QObject *context, const TAlipay_Set &channel, const QString &refundedDealPayNo,
                           const QString &refundDealPayNo, Fixed2 refundedOrderAmount, Fixed2 refundAmount,
                           GatewayDone<RefundReply> done) = 0;
    virtual void alipay_refund(const QObject *context, const TAlipay_Set &channel, const QString &refundedDealPayNo,
                               const QString &refundDealPayNo, Fixed2 refundAmount, GatewayDone<RefundReply> done) = 0;
    virtual void qbpay_refund(const QObject *context, const TAlipay_Set &channel, const QString &refundDealPayNo,
                              int refundedPayId, const QString &refundedDealPayNo, Fixed2 refundAmount,
                              GatewayDone<RefundReply> done) = 0;

    // The member service: posts `body` (JSON) to `path` under the channel's gateway.
    virtual void wj_customRequest(const QObject *context, const TAlipay_Set &channel, const QString &path,
                                  const QString &extra, const QString &body, GatewayDone<CustomReply> done) = 0;
    // The member's QR text for receipts.
    virtual void wj_parameQrCode(const QObject *context, const TAlipay_Set &channel, const QString &cardNumber,
                                 GatewayDone<PreOrderReply> done) = 0;
};

} // namespace dc::rooms

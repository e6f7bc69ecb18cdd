#pragma once

#include "rooms/payments/NetPayGateway.h"

#include <QJsonObject>
#include <QObject>

#include <chrono>

class QNetworkAccessManager;

namespace dc::rooms {

// The payment gateway over HTTPS (plain HTTP only to the loopback address).
// Each call posts the function's parameters as JSON to a path under the
// channel's Gateway address, signed with the channel's key (HMAC-SHA256 over
// the path, a fresh nonce and the body, in X-Sign); the key itself is never
// sent. The answer must carry the signature of the nonce and its own body
// under the same key before anything in it is believed. Write-offs, the
// app-brand channel and the member service sign with the app-brand key.
// The whole contract, final refusals included: docs/payment-gateway.md.
class HttpNetPayGateway : public QObject, public NetPayGateway {
    Q_OBJECT
public:
    // `appBrand` is read at each call (its key may be reloaded meanwhile).
    HttpNetPayGateway(const TAlipay_Set &appBrand, std::chrono::milliseconds timeout, QObject *parent = nullptr);

    void netpay_setchannel(int alipayNewOrOld, int wxpayNewOrOld) override;

    void wx_unifiedorder(const QObject *context, const TAlipay_Set &channel, const QString &subject,
                         const QString &dealPayNo, Fixed2 amount, const QString &clientIp,
                         GatewayDone<PreOrderReply> done) override;
    void alipay_precreate(const QObject *context, const TAlipay_Set &channel, const QString &dealPayNo,
                          const QString &subject, Fixed2 amount, const QString &clientIp, const QString &shopNo,
                          GatewayDone<PreOrderReply> done) override;
    void qbpay_requestpaybarcode(const QObject *context, const TAlipay_Set &channel, const QString &dealPayNo,
                                 Fixed2 amount, const QString &subject, const QString &otherName,
                                 GatewayDone<PreOrderReply> done) override;
    void wx_micropay(const QObject *context, const TAlipay_Set &channel, const QString &subject,
                     const QString &dealPayNo, Fixed2 amount, const QString &clientIp, const QString &buyerId,
                     GatewayDone<BarcodePayReply> done) override;
    void alipay_createandpay(const QObject *context, const TAlipay_Set &channel, const QString &dealPayNo,
                             const QString &subject, Fixed2 amount, const QString &buyerId, const QString &clientIp,
                             const QString &shopNo, GatewayDone<BarcodePayReply> done) override;
    void qbpay_uploaduserpayinfo(const QObject *context, const TAlipay_Set &channel, const QString &buyerId,
                                 const QString &dealPayNo, Fixed2 amount, const QString &subject,
                                 const QString &otherName, GatewayDone<BarcodePayReply> done) override;
    void wx_orderquery(const QObject *context, const TAlipay_Set &channel, const QString &dealPayNo,
                       GatewayDone<OrderQueryReply> done) override;
    void alipay_query(const QObject *context, const TAlipay_Set &channel, const QString &dealPayNo,
                      GatewayDone<OrderQueryReply> done) override;
    void qbpay_getpaystatus(const QObject *context, const TAlipay_Set &channel, int payId,
                            GatewayDone<QbStatusReply> done) override;
    void qbpay_usepayinfo(const QObject *context, const TAlipay_Set &channel, const QString &dealPayNo, int payId,
                          int payKind, Fixed2 amount, int qbPaymode, const QString &qbValidcode,
                          GatewayDone<WriteOffReply> done) override;
    void wx_refund(const QObject *context, const TAlipay_Set &channel, const QString &refundedDealPayNo,
                   const QString &refundDealPayNo, Fixed2 refundedOrderAmount, Fixed2 refundAmount,
                   GatewayDone<RefundReply> done) override;
    void alipay_refund(const QObject *context, const TAlipay_Set &channel, const QString &refundedDealPayNo,
                       const QString &refundDealPayNo, Fixed2 refundAmount, GatewayDone<RefundReply> done) override;
    void qbpay_refund(const QObject *context, const TAlipay_Set &channel, const QString &refundDealPayNo,
                      int refundedPayId, const QString &refundedDealPayNo, Fixed2 refundAmount,
                      GatewayDone<RefundReply> done) override;
    void wj_customRequest(const QObject *context, const TAlipay_Set &channel, const QString &path,
                          const QString &extra, const QString &body, GatewayDone<CustomReply> done) override;
    void wj_parameQrCode(const QObject *context, const TAlipay_Set &channel, const QString &cardNumber,
                         GatewayDone<PreOrderReply> done) override;

    // The signature of `path`, `nonce` and `body` under `key`, as both ends make it.
    static QByteArray sign(const QString &key, const QByteArray &path, const QByteArray &nonce, const QByteArray &body);
    // An amount as the gateway writes it: "12.34", never with more than two decimals.
    static QString amountText(Fixed2 amount);

private:
    // Posts `body` to `path` of `channel`'s gateway signed with `channel`'s
    // key; `read` takes the verified answer (false: malformed).
    void post(const QObject *context, const TAlipay_Set &channel, const QString &path, const QByteArray &body,
              std::function<bool(const QByteArray &answer)> read,
              std::function<void(const GatewayReply &fault)> failed);
    template <class Reply>
    void call(const QObject *context, const TAlipay_Set &channel, const QString &path, const QJsonObject &params,
              std::function<bool(const QJsonObject &answer, Reply &reply)> outputs, GatewayDone<Reply> done);

    const TAlipay_Set &m_appBrand;
    std::chrono::milliseconds m_timeout;
    QNetworkAccessManager *m_network;
};

} // namespace dc::rooms

#pragma once

#include "rooms/payments/NetPayGateway.h"
#include "rooms/payments/NetPayRecords.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace dc::db {
struct QbPayRecord;
} // namespace dc::db

namespace dc::rooms {

// Whether a state the platform reports ends the asking about an order.
enum class StateEnd {
    Open,       // asked about again until known
    Final,      // closed or revoked: it took no money and never will
    Expired,    // unpaid: final once the order is past its lifetime
};

// One row of a platform's status table: the state the platform returns,
// the text the status-query page shows, whether it counts as paid and
// whether it ends the asking.
struct PayStateRow {
    const char *state;
    const char *text;
    bool paid;
    StateEnd end = StateEnd::Open;
};
inline constexpr PayStateRow kWxpayStates[] = {
    {"REFUND", "转入退款", false},
    {"NOTPAY", "未支付", false, StateEnd::Expired},
    {"CLOSED", "已关闭", false, StateEnd::Final},
    {"REVOKED", "已撤销", false, StateEnd::Final},
    {"USERPAYING", "用户支付中", false},
    {"NOPAY", "未支付(输入密码或确认支付超时)", false, StateEnd::Expired},
    {"PAYERROR", "支付失败(其他原因，如银行返回失败)", false},
    {"SUCCESS", "交易成功", true},
};
inline constexpr PayStateRow kAlipayStates[] = {
    {"WAIT_BUYER_PAY", "交易创建，等待买家付款", false, StateEnd::Expired},
    {"TRADE_CLOSED", "在指定时间段内未支付时关闭的交易", false, StateEnd::Final},
    {"TRADE_PENDING", "等待卖家收款（买家付款后，如果卖家账号被冻结）。", false},
    {"TRADE_FINISHED", "交易成功且结束", false},
    {"TRADE_SUCCESS", "交易成功", true},
};
inline constexpr PayStateRow kQbpayStates[] = {
    {"0", "未支付", false, StateEnd::Expired},
    {"1", "已支付完成", true},
    {"2", "已核销", true},
};

// The text, paid flag and end of a platform's state; an unknown state shows
// as itself, is not paid and is asked about again.
struct PayStateView {
    QString text;
    bool paid = false;
    StateEnd end = StateEnd::Open;
};
PayStateView describePayState(int platform, const QString &state);

// What the operator is told after the error text when a payment or a
// refund may have gone through.
inline const QString kPaymentUnknown = QStringLiteral("\n支付结果未确认，正在查询该订单，请勿重新收款。");
inline const QString kRefundUnknown = QStringLiteral("\n退单结果未确认，系统会继续查询该退单，请勿重新退单。");

// Outcome of a barcode payment.
enum class BarcodeOutcome {
    Paid,      // the platform took the money (confirmation still to be recorded)
    Refused,   // the platform refused for good: the order is marked failed
    Unknown,   // no answer to believe: the order stays unpaid and is queried again
    NotSent,   // the request could not be recorded, so it was not sent (message shown)
};

// The payment operations of one payment dialog (or of the list's hidden
// re-query): the platform calls, the order's records and their messages.
// Asynchronous like the gateway: each `done` runs once on the GUI thread,
// unless this object was destroyed meanwhile. One operation at a time.
class NetPayOrderService : public QObject {
    Q_OBJECT
public:
    NetPayOrderService(NetPayGateway &gateway, QSqlDatabase db, QObject *parent = nullptr);

    // Chooses the platform (its channel record and caption) and copies the
    // caller's request, the subject becoming the channel's shop name.
    void SetupPayment(int platform, const TAlipay_DealSet &request);

    int platform() const { return m_platform; }
    const TAlipay_Set &channel() const { return m_channel; }
    // The payment order as it stands; it changes through the steps below
    // and the operations.
    const TAlipay_DealSet &request() const { return m_request; }
    // A new order number for the check-out type (empty after the message).
    void renewDealPayNO(int checkOutType);
    // The buyer's code a barcode payment sends.
    void setBuyerCode(const QString &code);
    // A paid code scanned for a quick payment: the code, its pay id and
    // validation code, and the pay mode of its record (0 when none).
    void setQbPaidCode(const QString &code, const QString &payId, const QString &validCode, int paymode);
    // Goes on with the order a paid code was recorded for, in the staff's name.
    void continueRecordedOrder(const db::QbPayRecord &record, const QString &staffId);
    // Hands over an order paid earlier instead of this one.
    void handOverPaidOrder(int alipayInfoId, Fixed2 money, const QString &dealPayNo);
    // The amount on record of this order, recorded paid before this dialog could.
    void takeRecordedAmount(Fixed2 money);

    // Query outcome of the last QueryOrder: 0, -1 the call failed, -2 the
    // platform returned an error code.
    int queryOutcome() const { return m_queryOutcome; }
    // What the status-query page says of the order: the state the last
    // QueryOrder found, or why the outcome of a barcode payment is not
    // known yet (empty when neither came).
    QString statusText() const { return m_statusText; }

    // Prints the receipt of a record (id, reprint). Unset: nothing printed.
    std::function<void(int alipayInfoId, bool reprint)> printReceipt;

    // A new order number for the check-out type; empty after the message.
    QString GetNewDealPayNO(int checkOutType);
    // Records a step of the request (AlipayInfoID := the record written);
    // prints the receipt when asked, the DealSign is not 4 and the record
    // changed. False after the procedure's message.
    bool SaveAlipayInfo(int dealSign, bool print);
    // Whether the last SaveAlipayInfo changed the record (false: it was in
    // that state already, recorded by someone else or earlier).
    bool recordChanged() const { return m_recordChanged; }

    // Asks whether the order is paid and, when it is, writes it off (unless
    // the platform's interface needs none, or the order was recorded paid
    // meanwhile by another asker, who wrote it off then).
    void QueryOrder(bool show, std::function<void(bool paid)> done);
    // 0 paid and recorded, -1 the call failed, 1 otherwise.
    void QueryAndConfirm(bool show, bool print, std::function<void(int)> done);
    // ok also when the platform had written the order off already (6408).
    void WriteOffPayment(std::function<void(bool ok, const GatewayReply &reply)> done);
    // Sends the refund of request. A final refusal marks the refund order
    // refused; any other failure leaves it requested (outcome unknown).
    void RefundOrder(bool show, std::function<void(bool ok)> done);
    // The refund button: records the request (7), refunds, records the
    // refund (8) with its receipt and says "退单成功".
    void Refund(std::function<void(bool ok)> done);

    // QR pre-order: the code, the unpaid record (0) and its receipt.
    void PrecreateOrder(std::function<void(bool ok)> done);
    // Barcode payment of request.BuyerID: records the request (4), then
    // sends it. Paid: the caller queries and confirms; Unknown: the caller
    // keeps querying the same order number (the status-query page's poll),
    // with statusText saying why, and no message box in the way.
    void BarcodePay(std::function<void(BarcodeOutcome)> done);

private:
    // The house's words for a failed call; its codes go to the error log.
    QString failureWords(const QString &call, const GatewayReply &reply) const;
    bool showFailure(bool show, const QString &call, const GatewayReply &reply);
    // The order was recorded paid (or used, or refunded) by another asker.
    bool recordedPaid() const;
    // A payment order in a state that ends the asking is closed for good.
    void closeIfEnded(StateEnd end);

    NetPayGateway &m_gateway;
    TAlipay_DealSet m_request;
    QSqlDatabase m_db;
    TAlipay_Set m_channel;
    int m_platform = kAlipay;
    int m_queryOutcome = 0;
    bool m_recordChanged = false;
    QString m_statusText;
};

} // namespace dc::rooms

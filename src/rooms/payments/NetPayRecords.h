#pragma once

#include "database/engine/Fixed2.h"
#include "database/rooms/payments/PaymentOrders.h"

#include <QString>

namespace dc::rooms {

// Platform codes (payType): 0 Alipay, 1 WeChat Pay, 2 app-brand pay; the
// payment dialog treats any other value as Alipay.
inline constexpr int kAlipay = 0;
inline constexpr int kWxpay = 1;
inline constexpr int kQbpay = 2;

// Hours an order of unknown outcome is asked about by itself after it was
// made (Oravel.ini [netpayType] OrderLifetimeHours, read at start-up).
inline int NetPayOrderLifetimeHours = db::kDefaultOrderLifetimeHours;

// CheckoutID of the confirmation query of a refund order.
inline constexpr int kRefundConfirmation = -999999;

// One payment request: the caller fills a few fields, the payment dialog the
// rest as the operation proceeds. Amounts in yuan with two decimals.
struct TAlipay_DealSet {
    Fixed2 DealPayMoney;         // refund confirmation: the row's amount, sign inverted
    QString subject;             // pay title
    QString DealPayNO;           // order number of this operation
    QString BuyerID;             // code scanned from the customer
    int CheckoutID = -1;         // the bill; -1 none; kRefundConfirmation
    QString StaffID;
    int SourceAlipayInfoID = 0;  // the record the operation refers to
    QString OldDealPayNO;        // refunded order (refund) or listed order (query)
    int AlipayInfoID = 0;        // record written last
    QString qrcode;
    QString AlipayInfoAccount;
    QString tradeNO;
    int ToExcel = 0;
    int PrintReport = 0;
    Fixed2 RefundedOrderMoney;   // amount of the order being refunded
    QString QbPayID;             // integer in text form; "-1" when none
    QString QbPayCode;
    QString QbValidcode;
    int QbExpires = 0;
    QString RefundedQbPayID;     // pay id of the order being refunded
    int QbPaymode = 0;
};

// The hand-over result the caller reads back after the dialog.
struct TNetpay_info {
    Fixed2 dealPayMoney;
    int payType = -1;            // negative: none
    int usePayType = 0;
    int AlipayInfoID = 0;
};

// The caption of a platform in the payment windows.
QString platformCaption(int platform);

} // namespace dc::rooms

#pragma once

#include "database/engine/Fixed2.h"
#include "database/engine/Procedure.h"
#include "database/shared/TextParam.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The online payment orders and refund orders of every platform (one record
// each, BL_TBL_AlipayInfo), their order numbers, and the hand-over rows that
// pass a confirmed payment to the sale that uses it.
namespace dc::db {

// Platforms of an online payment (payType).
enum NetPayPlatform { PlatformAlipay = 0, PlatformWxpay = 1, PlatformQbpay = 2 };

// What a payment record's writer is told happened (DealSign).
enum AlipayDealSign {
    DealPreOrdered = 0,      // the platform issued the code of a QR pre-order
    DealPaid = 3,            // the platform reports the order paid
    DealRequested = 4,       // a barcode or quick-pay request is about to be sent
    DealRefundRequested = 7, // a refund is about to be sent
    DealRefunded = 8,        // the platform accepted the refund
};

// States of a payment record (PayStatus).
enum AlipayPayStatus {
    PayUnpaid = 0,           // order not paid yet
    PayPaidUnused = 1,       // paid, not yet used by a sale
    PayUsed = 2,             // paid and used by a sale
    PayRefundedWhole = 3,    // paid order whose whole amount was refunded
    PayRefundRequested = 7,  // refund order sent, not yet confirmed
    PayRefundDone = 8,       // refund order confirmed
};

// The running application's tag on every record and hand-over row.
inline constexpr int kApplicationTag = 12;

// Hours after its creation an order of unknown outcome is still asked
// about by itself (Oravel.ini [netpayType] OrderLifetimeHours); past it the
// order shows as "未确认" and is asked about only by hand.
inline constexpr int kDefaultOrderLifetimeHours = 72;

// Longest order number, letters and digits only.
inline constexpr int kDealPayNoMax = 32;

inline const QString kPayOrderUsed = QStringLiteral("该支付单已被使用过!");
inline const QString kChoosePaidOrder = QStringLiteral("请选择已付款类型的帐单!");
inline const QString kBarcodePayFailedRemark = QStringLiteral("请求支付失败帐单(扫码支付)");

struct AlipayInfoInput {
    int sourceAlipayInfoId = 0;  // the record the operation refers to (refund: the paid order)
    Fixed2 dealPayMoney;
    QString dealPayNo;
    QString buyerId;
    QString ipAddress;
    QString staffId;
    int dealSign = DealPreOrdered;
    int applicationTag = kApplicationTag;
    QString qrcode;
    QString alipayInfoAccount;
    QString tradeNo;
    int payType = PlatformAlipay;
    QString qbPayId;             // integer in text form, "-1" or empty for none
    QString qbPayCode;
    QString qbValidcode;
    int qbExpires = 0;
    int qbPaymode = 0;
    int checkoutId = -1;
};

// Writes one step of a payment or refund order, as one state machine in one
// transaction on the order's locked row:
//  0, 4  creates the unpaid order (DealPayNO unique); the same number again
//        while it is unpaid updates it, otherwise refused;
//  3     unpaid -> paid (1) with the platform's trade data; a refund order
//        requested (7) -> refunded (8); an order already paid, used or
//        refunded stays as it is (outputs Changed false: nothing to print);
//  7     creates the refund order of the paid order sourceAlipayInfoId,
//        refused when it would take more than the paid amount less the
//        refunds requested or done; the same refund number again is
//        accepted unchanged;
//  8     refund requested -> refunded; the paid order becomes 3 once its
//        refunds took its whole amount.
// Amounts below 0 are refused on every platform, 0 except on app-brand pay.
// Outputs: AlipayInfoID (the record written), Changed (bool).
ProcResult BL_HV_AlipayInfo(const QSqlDatabase &db, const AlipayInfoInput &in);

struct TempAlipayInfoInput {
    int alipayInfoId = 0;
    Fixed2 dealPayMoney;
    QString dealPayNo;
    int checkoutId = -1;
    QString ipAddress;
    int applicationTag = kApplicationTag;
    int payType = PlatformAlipay;
    int usePayType = 1;
};

// Writes the hand-over row of a confirmed payment: the record must be paid
// and unused, and the row carries the record's own order number and amount
// (refused when the caller's differ).
ProcResult BL_HV_tempAlipayInfo(const QSqlDatabase &db, const TempAlipayInfoInput &in);

// A new order number, unique across workstations and restarts: letters and
// digits, at most kDealPayNoMax. Output DealPayNO.
ProcResult BL_HV_AlipayInfoNO(const QSqlDatabase &db, const QString &ipAddress, int alipayCheckOutType);

struct AlipayInfoFilter {
    QDateTime begin, end;        // orders created from begin up to, not including, end
    QString staffId;             // empty: every operator
    int payStatus = -999;        // -999 every state
    QString dealPayNo;           // part of the order number; empty: any
    int payType = -999;          // -999 every platform
    int orderLifetimeHours = kDefaultOrderLifetimeHours;   // unpaid and older: "未确认"
};

// The filter's typed texts, as the list checks them before it searches.
QList<OutsideText> alipayInfoFilterTexts(const AlipayInfoFilter &filter);
// The payment list, the one statement its window reads (in batches, and
// whole for print and export): rows with AlipayInfoID, PayStatus,
// CPayStatus ("未确认" for an unpaid order past its lifetime, not closed), payType, payName, StaffName, staffID, DealPayMoney, DealPayNO,
// oldDealPayNO, oldDealPayMoney and oldQbPayID (a refund row's order: a
// refund is re-sent with them), BuyerID, CreateDatetime, CQuiteAlipayInfoID,
// CheckOutVoucher, AlipayInfoAccount, Remark, QbPayCode, QbPayID, QbPaymode,
// PrintFlag, in no order (the list reads newest first: down by
// CreateDatetime, then AlipayInfoID, a key of its own).
BoundSql AlipayInfoListStatement(const QSqlDatabase &db, const AlipayInfoFilter &filter);

// The receipt data of one record: one row with every column of the list
// plus qrcode, tradeNO, PayDatetime and CheckoutID. Refused when there is none.
ProcResult BL_HV_GetAlipayInfo_print(const QSqlDatabase &db, int alipayInfoId,
                                     int orderLifetimeHours = kDefaultOrderLifetimeHours);

// Hand-over rows of this workstation and application: deletes those of one
// use kind, of every platform (platformPlus1 0) or of platform
// platformPlus1 - 1.
void DeleteTempAlipayInfo(const QSqlDatabase &db, const QString &ipAddress, int platformPlus1, int usePayType,
                          int applicationTag = kApplicationTag);

struct TempAlipayPay {
    Fixed2 dealPayMoney;
    int alipayInfoId = 0;
};
// The newest hand-over row of this workstation and application for the
// platform and use kind (a use kind other than 0 and 1 reads 0); nullopt for none.
std::optional<TempAlipayPay> GetTempAlipayPay(const QSqlDatabase &db, const QString &ipAddress, int payType,
                                              int usePayType, int applicationTag = kApplicationTag);

// Inside a sale's transaction: the paid order becomes used (1 -> 2) only
// while it is paid and unused, no refund of it was requested, and the sale's
// payment line `lineAmount` is exactly the order's paid amount, above 0;
// refused (ErrorCode 1) otherwise. The order row is locked first, so that of
// sales and refunds of one order only one goes through.
ProcResult MarkAlipayInfoUsed(const QSqlDatabase &db, int alipayInfoId, Fixed2 lineAmount);
// Why a paid order can no longer pay a sale (the operator's words, as
// MarkAlipayInfoUsed refuses it): used, refunded or its refund requested,
// no paid order at all. Nothing while it is paid and unused. Read without a lock.
std::optional<QString> AlipayInfoUnusableForSale(const QSqlDatabase &db, int alipayInfoId);

// The direct record updates of the payment windows.
void SetAlipayPrintFlag(const QSqlDatabase &db, int alipayInfoId, int printFlag);
int AlipayPrintFlag(const QSqlDatabase &db, int alipayInfoId);   // -1: no record
void SetAlipayQbPayID(const QSqlDatabase &db, const QString &dealPayNo, const QString &qbPayId);
// Marks a barcode payment the platform refused for good (remark, Refused),
// only while it is unpaid.
void MarkBarcodePayFailed(const QSqlDatabase &db, const QString &dealPayNo);
// Marks an order or refund order the platform refused for good (Refused),
// only while it is unpaid or its refund requested.
void MarkAlipayRefused(const QSqlDatabase &db, const QString &dealPayNo);
// Marks a payment order the platform still reports unpaid closed for good
// (Refused), only while it is unpaid and was created more than
// `lifetimeHours` ago: its code has expired, it never will be paid.
void MarkAlipayUnpaidExpired(const QSqlDatabase &db, const QString &dealPayNo, int lifetimeHours);
// Where a record stands, as the payment dialog's poll reads it.
struct AlipayRecordState {
    int payStatus = PayUnpaid;
    bool refused = false;   // closed for good
    Fixed2 dealPayMoney;    // what was paid, once paid

    // Unpaid or refund requested, and not refused for good: asked about
    // until it is known.
    bool outcomeUnknown() const
    {
        return (payStatus == PayUnpaid || payStatus == PayRefundRequested) && !refused;
    }
};
std::optional<AlipayRecordState> AlipayRecordStateOf(const QSqlDatabase &db, int alipayInfoId);
// Where the order of a number stands, read under its row lock: a step that
// another asker is writing to the order is waited for and seen, so that an
// order once recorded is not asked about or written off again. nullopt when
// there is no such order.
std::optional<AlipayRecordState> AlipayOrderStateOf(const QSqlDatabase &db, const QString &dealPayNo);
// The order's outcome is not known yet (AlipayOrderStateOf).
bool IsAlipayOutcomeUnknown(const QSqlDatabase &db, const QString &dealPayNo);
// The record exists and is no longer unpaid (the paid receipt applies).
bool IsAlipaySettled(const QSqlDatabase &db, int alipayInfoId);
// Marks that this workstation printed a QR receipt (printAlipay := 1).
void SetPrintAlipay(const QSqlDatabase &db, const QString &machineIp);
// The isQb of a room bill; nullopt when there is no such bill.
std::optional<int> CheckOutIsQb(const QSqlDatabase &db, int checkoutId);

// The earliest record of an app-brand pay id, for quick pay.
struct QbPayRecord {
    int alipayInfoId = 0;
    int payStatus = 0;
    int qbPaymode = 0;
    Fixed2 dealPayMoney;
    QString dealPayNo;
    QString qbValidcode;
    QString qbPayId;
};
std::optional<QbPayRecord> FindQbPayRecord(const QSqlDatabase &db, int qbPayId);

// Every order of a workstation whose outcome is unknown (payment orders
// unpaid, refund orders requested, neither closed for good) and that was
// created within the last `lifetimeHours`, of every platform, oldest
// first, with the columns of the list.
ProcResult UnknownAlipayInfo(const QSqlDatabase &db, const QString &ipAddress,
                             int lifetimeHours = kDefaultOrderLifetimeHours, int applicationTag = kApplicationTag);

} // namespace dc::db

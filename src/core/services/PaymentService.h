#pragma once

#include "database/engine/Fixed2.h"

#include <QString>

namespace dc::services {

// What the online payment dialog is asked to collect.
struct NetPayRequest {
    Fixed2 amount;
    QString shopNo;
    int checkoutId = -1;
    QString staffId;
    int staffToExcel = 0;
    int staffPrintReport = 0;
};

// The newest confirmed online payment a workstation holds for one platform
// and use: its amount and the payment record that keeps it (0: none).
struct TempNetPay {
    Fixed2 amount;
    int recordId = 0;
};

// Use kinds of an online payment.
inline constexpr int kNetPayCardSale = 1;
// Every platform, for DeleteTempAlipayInfo.
inline constexpr int kAllNetPayPlatforms = -1;

// Online payments and the online member service, as the rooms subsystem
// provides them. Every routine shows its own messages.
class PaymentService {
public:
    virtual ~PaymentService() = default;
    // Collects `request` on `platform`; the outcome is read afterwards with GetTempAlipayPay.
    virtual void ShowNetPayDialog(const NetPayRequest &request, int platform, int useKind) = 0;
    // Forgets this workstation's confirmed but unused payments of a platform
    // (kAllNetPayPlatforms: all) and use; the payment records stay.
    virtual void DeleteTempAlipayInfo(const QString &machineIp, int platform, int useKind) = 0;
    virtual TempNetPay GetTempAlipayPay(const QString &machineIp, int platform, int useKind) = 0;
    // The online buy-card activities: 0 with the service's JSON reply, else
    // non-zero with the error text in `reply`.
    virtual int BuyCardPresent(QString &reply) = 0;
    // The member's QR text for receipts; empty when the service has none or
    // gave none within 2 seconds (user input waits meanwhile).
    virtual QString GetNetpayQrCode(const QString &cardNumber) = 0;
    // Asks the platforms again, in the background, about every online
    // payment or refund of this workstation whose outcome is unknown, within
    // its lifetime and not held by an open payment dialog.
    virtual void RequeryUnknownOrders() = 0;
};

// Until a payment service is installed: online payment is not set up, so
// nothing is ever paid and the member service answers with that message.
class NoPaymentService : public PaymentService {
public:
    void ShowNetPayDialog(const NetPayRequest &request, int platform, int useKind) override;
    void DeleteTempAlipayInfo(const QString &, int, int) override {}
    TempNetPay GetTempAlipayPay(const QString &, int, int) override { return {}; }
    int BuyCardPresent(QString &reply) override;
    QString GetNetpayQrCode(const QString &) override { return {}; }
    void RequeryUnknownOrders() override {}

    static QString notSetUpText();
};

// The installed service, or the one above; never null.
PaymentService &payments();
void installPaymentService(PaymentService *service); // nullptr: the one above

} // namespace dc::services

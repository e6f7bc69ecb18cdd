#pragma once

#include <QImage>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace dc::services {

// The rows a report window prints as a list: its statement, the values bound
// to it, and the filter the operator set on the result (empty: every row).
struct QueryListSource {
    QString sql;
    QVariantList args;
    std::function<bool(const QSqlRecord &)> filter;
};

// One online payment receipt: the receipt of an order still unpaid, with the
// code the guest scans, or the receipt of a paid order; `rows` are the
// payment record as the receipt shows it. A reprint is one copy marked as such.
struct NetPayReceipt {
    bool paid = false;
    QList<QVariantMap> rows;
    QImage codePicture;   // null: the template's own picture
    bool rePrint = false;
    int copies = 1;       // 0 or less prints nothing
};

// The printing form of deposit management, offered to every subsystem. Each
// call prints one printout and tells the operator about any trouble itself.
class PrintingService {
public:
    virtual ~PrintingService() = default;
    // The deposit voucher; a re-print is one copy marked as such.
    virtual bool printRegisterVoucher(const QString &voucher, bool rePrint) = 0;
    // The take-out voucher of one event: the deposit vouchers it touched
    // (comma-separated) and its moment (yyyy-MM-dd HH:mm:ss); rePrint 1 marks it.
    virtual bool printPopVoucher(const QString &voucherList, const QString &moment, int rePrint) = 0;
    // A report list, always in the preview.
    virtual void printQueryList(const QueryListSource &rows, const QString &condition, const QString &info) = 0;
    // Member receipts: the card issue receipt of a member, the recharge
    // receipt of an account movement, the payment receipt of a movement
    // (flag 0) or of a room bill's movements (changeId -1: all of them), the
    // card re-issue receipt and the card-to-card transfer receipt. Each
    // answers false when the database failed it (the operator was told); a
    // printing form that has no member receipts prints none and answers false.
    virtual bool printCustomerCardBill(int /*memberId*/, int /*rePrint*/, int /*renewCard*/) { return false; }
    virtual bool printMemberRechargeBill(int /*cardAccountChangeId*/, bool /*rePrint*/) { return false; }
    virtual bool printMemberPayBill(int /*id*/, int /*memberId*/, int /*flag*/, int /*changeId*/) { return false; }
    virtual bool printResendCardBill(int /*reSendCardId*/, int /*rePrint*/) { return false; }
    virtual bool printTransferMoneyBill(const QString & /*voucher*/, bool /*rePrint*/, int /*mode*/) { return false; }
    // Online payment receipts; a printing form without them answers false.
    virtual bool printNetPayReceipt(const NetPayReceipt & /*receipt*/) { return false; }
};

// Until the application installs a printing form: nothing is printed, every
// printout answers false, and the error log says why.
class NoPrintingService : public PrintingService {
public:
    bool printRegisterVoucher(const QString &voucher, bool rePrint) override;
    bool printPopVoucher(const QString &voucherList, const QString &moment, int rePrint) override;
    void printQueryList(const QueryListSource &rows, const QString &condition, const QString &info) override;
};

// The installed service, or the one above; never null.
PrintingService &printing();
void installPrintingService(PrintingService *service); // nullptr: the one above

} // namespace dc::services

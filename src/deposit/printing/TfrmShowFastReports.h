#pragma once

#include "core/services/PrintingService.h"
#include "deposit/printing/Report.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace dc::deposit {

// The printing form: never shown, one per printout. Each print method loads
// the template of its bill sort, fills the named datasets and objects the
// template reads, and prints or previews the copies the system parameters
// ask for (UserUnitName, Salutatory, AllPrint_Prevew, ConsignInPrintCopies,
// ConsignOutPrintCopies) on this workstation (PrinterCount, MachineIP).
class TfrmShowFastReports : public QObject {
    Q_OBJECT
public:
    explicit TfrmShowFastReports(QObject *parent = nullptr);

    // Deposit voucher (bill sort 13). False when nothing was printed.
    bool PrintRegisterBill(const QString &voucher, bool rePrint);
    // Take-out voucher (bill sort 12) of the event at `moment` on the listed
    // deposit vouchers. False when nothing was printed.
    bool PrintPopBill(const QString &voucherList, const QString &moment, int rePrint);
    // Online payment receipt (bill sort 48 unpaid, 49 paid). False when
    // nothing was printed.
    bool PrintNetPayBill(const services::NetPayReceipt &receipt);
    // Report list (bill sort 44), always in the preview.
    void PrintQueryReport(const services::QueryListSource &rows, const QString &condition, const QString &info);
    // Reports the workstation's printer. False when it was not reported.
    bool UploadPrinterInfo();

    enum class CopiesResult { Done, NoPrinter, Failed };
    // The copies of the filled report: each copy carries its number in
    // `Check_UnionNumber`; in preview mode each is previewed instead.
    // `printed` counts the copies that went to the printer.
    CopiesResult PrintCopies(int copies, bool preview, bool stopAfterFirst, int *printed = nullptr);

    // Loads the template of `billSort`; tells the operator when it cannot.
    bool LoadBillTemplate(int billSort);

    // Member receipts. Each stops silently when its data are not found and
    // tells the operator about any other trouble itself.
    // Card issue receipt (bill sort 10); rePrint 1 marks it.
    void PrintCustomerCardBill(int memberId, int rePrint, int renewCard);
    // Recharge receipt (bill sort 11) of an account movement; a re-print is
    // one copy, marked and written to the operator log.
    void PrintMemberRechargeBill(int cardAccountChangeId, bool rePrint);
    // Payment receipt (bill sort 16): flag 0, `id` is a movement; otherwise
    // `id` is a room bill and `changeId` one movement of it or -1 for all.
    void PrintMemberPayBill(int id, int memberId, int flag, int changeId);
    // Card re-issue receipt (bill sort 30).
    void PrintResendCardBill(int reSendCardId, int rePrint);
    // Card-to-card transfer receipt (bill sort 47) of a transfer voucher;
    // mode 1 prints only a transfer of money both ways above 0.
    void PrintTransferMoneyBill(const QString &voucher, bool rePrint, int mode);

    // How PrintCopies paces the printer: a pause after every printed copy
    // (and after every preview when asked), and whether the printer count is
    // checked first.
    int passPauseMs = 0;
    bool pauseAfterPreview = false;
    bool checkPrinter = true;

    Report MainReport;

private:
    // Puts the venue name in front of the title memo's design text.
    void setTitle(const QString &memo);
};

// The deposit voucher numbers of a take-out event's list, in order, each
// once; blanks dropped.
QStringList parseVoucherList(const QString &voucherList);

} // namespace dc::deposit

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

    Report MainReport;

private:
    // Puts the venue name in front of the title memo's design text.
    void setTitle(const QString &memo);
};

// The deposit voucher numbers of a take-out event's list, in order, each
// once; blanks dropped.
QStringList parseVoucherList(const QString &voucherList);

} // namespace dc::deposit

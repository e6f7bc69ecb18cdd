/*
 * Fills and prints the deposit vouchers, online payment receipts and the report list of the
 * printing form. Each print method first loads its bill sort's template through LoadBillTemplate
 * into MainReport. It then sets the datasets, memos, aliases, band bindings and visibility the
 * template reads, and hands the copies to PrintCopies. PrintCopies stamps each copy's number,
 * prepares the report and sends it to the shared PrintOutput. Afterwards the voucher methods
 * record the print in the database, and all but the payment receipt report this workstation's
 * printer through UploadPrinterInfo.
 */
#include "deposit/printing/TfrmShowFastReports.h"

#include "core/devices/DeviceRegistration.h"
#include "core/failures/DatabaseGuard.h"
#include "core/failures/ErrorLog.h"
#include "core/MessageBox.h"
#include "core/printing/PrinterList.h"
#include "core/SqlRoutines.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/deposit/printing/VoucherPrints.h"
#include "deposit/printing/BillPrintFile.h"
#include "deposit/printing/PrintOutput.h"
#include "deposit/printing/PrintingQueries.h"

#include <QDateTime>
#include <QEventLoop>
#include <QTimer>

namespace dc::deposit {

namespace {

const QString kPrintFailed = QStringLiteral("打印连接错误,稍后请重试!");
const QString kNoPrinter = QStringLiteral("打印机没有安装,不能进行打印！");
const QString kSource = QStringLiteral("UnitfrmShowFastReports");

// Runs the bound query on the charge connection and copies its rows into a report dataset; nothing
// is caught here, so whatever db::exec does on failure reaches the calling print method.
ReportDataset open(const db::BoundSql &query)
{
    QSqlQuery q = db::exec(acnRAZCharge(), query.sql, query.args);
    return ReportDataset::fromQuery(q);
}

} // namespace

// Splits on commas, trims each part and keeps only its first occurrence, so " A, B,,A " gives [A,
// B]; an empty or all-blank list gives an empty result, which PrintPopBill treats as nothing to
// print.
QStringList parseVoucherList(const QString &voucherList)
{
    QStringList out;
    for (const QString &part : voucherList.split(QLatin1Char(','))) {
        const QString v = part.trimmed();
        if (!v.isEmpty() && !out.contains(v))
            out << v;
    }
    return out;
}

TfrmShowFastReports::TfrmShowFastReports(QObject *parent)
    : QObject(parent)
{
}

bool TfrmShowFastReports::LoadBillTemplate(int billSort)
{
    const QString path = GetBillPrintFile(billSort);
    QString error;
    // An empty path is not logged, since there is no file to name, but the operator still gets the
    // message and the print method stops.
    if (!MainReport.loadFromFile(path, &error)) {
        if (!path.isEmpty())
            WriteErrorLog(QStringLiteral("template %1: %2").arg(path, error), kSource);
        ShowMsg(QStringLiteral("加载打印配置文件出错!"), 1);
        return false;
    }
    return true;
}

void TfrmShowFastReports::setTitle(const QString &memo)
{
    // Reads the memo's current text, which right after a template load is its design text, and
    // puts UserUnitName in front of it.
    MainReport.setMemoText(memo, UserUnitName + MainReport.memoText(memo));
}

TfrmShowFastReports::CopiesResult TfrmShowFastReports::PrintCopies(int copies, bool preview, bool stopAfterFirst,
                                                                   int *printed)
{
    // Cleared first so the caller sees 0 on every early return, NoPrinter included.
    if (printed)
        *printed = 0;
    // The check also refuses a preview when no printer is installed; PrintResendCardBill turns it
    // off through checkPrinter, which then stays off for this form.
    if (checkPrinter && PrinterCount() < 1) {
        ShowMsg(kNoPrinter, 1);
        return CopiesResult::NoPrinter;
    }
    PrintOutput &output = printOutput();
    // A copies value of 0 or less runs no pass, and the method still returns Done with printed
    // left at 0.
    for (int n = 1; n <= copies; ++n) {
        // Each copy is filled anew so that it carries its own number.
        MainReport.setMemoText(QStringLiteral("Check_UnionNumber"), QString::number(n));
        // The report is prepared anew after the number memo is set, so copy 2 shows 2 rather than
        // the number of the first pass.
        const PreparedReport prepared = MainReport.prepare();
        // A failed pass stops the loop, but copies already sent stay counted in printed, so
        // PrintRegisterBill still records them.
        if (!(preview ? output.preview(prepared) : output.print(prepared))) {
            ShowMsg(kPrintFailed, 1);
            return CopiesResult::Failed;
        }
        // Previews are never counted, so a preview-only run leaves printed at 0 and nothing is
        // recorded.
        if (!preview && printed)
            ++*printed;
        // Example: passPauseMs 1000 and three printed copies wait about one second after each
        // copy, the last one included; a preview waits only when pauseAfterPreview is set.
        if (passPauseMs > 0 && (!preview || pauseAfterPreview)) {
            // The printer's spooler takes the copy before the next one comes.
            QEventLoop wait;
            QTimer::singleShot(passPauseMs, &wait, &QEventLoop::quit);
            // The local event loop keeps other events processed during the wait and returns when
            // the single-shot timer quits it.
            wait.exec();
        }
        // Re-prints and one-copy receipts stop here, so only one copy is made whatever copies
        // asks; the pause above has already run for that copy.
        if (stopAfterFirst)
            break;
    }
    return CopiesResult::Done;
}

bool TfrmShowFastReports::PrintRegisterBill(const QString &voucher, bool rePrint)
{
    if (!LoadBillTemplate(BillSortRegisterVoucher))
        return false;
    MainReport.setDataset(QStringLiteral("qryRegisterBase"), open(registerBillBaseQuery(voucher)));
    MainReport.setDataset(QStringLiteral("qryRegisterList"), open(registerBillLinesQuery(voucher)));
    setTitle(QStringLiteral("Check_TitleAuto"));
    MainReport.setMemoText(QStringLiteral("Check_HintAuto"),
                           Salutatory + (rePrint ? QStringLiteral("补打") : QString()));

    int printed = 0;
    // A re-print makes one copy only.
    const CopiesResult result =
        PrintCopies(ConsignInPrintCopies, AllPrint_Prevew == 1, rePrint, &printed);
    // The print is recorded whenever at least one copy reached the printer, even when a later copy
    // failed and the result is Failed.
    if (printed > 0)
        GuardDatabase(kSource, [&] { db::CountDepositVoucherPrint(acnRAZCharge(), voucher); });
    UploadPrinterInfo();
    // True only when every requested pass ran, or the single pass of a re-print.
    return result == CopiesResult::Done;
}

bool TfrmShowFastReports::PrintPopBill(const QString &voucherList, const QString &moment, int rePrint)
{
    if (!LoadBillTemplate(BillSortPopVoucher))
        return false;
    // Both inputs are checked before any query, and a bad list or moment returns false without a
    // message to the operator.
    const QStringList vouchers = parseVoucherList(voucherList);
    const QDateTime at = QDateTime::fromString(moment.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (vouchers.isEmpty() || !at.isValid())
        return false;

    // Vouchers are matched whole: 0001 is not the tail of 2501010001.
    const ReportDataset base = open(popBillBaseQuery(voucherList, vouchers, at));
    if (base.isEmpty())
        return false;
    // The take-out moves are looked up by the OutCheckOutID of the first base row; no moves means
    // no voucher is printed.
    const ReportDataset list = open(popBillMovesQuery(vouchers, base.value(0, QStringLiteral("OutCheckOutID")), at));
    if (list.isEmpty())
        return false;
    // The leftover goods may have no rows; the voucher prints anyway.
    const ReportDataset left = open(popBillLeftQuery(vouchers));

    MainReport.setDataset(QStringLiteral("qryPopBase"), base);
    MainReport.setDataset(QStringLiteral("qryPopList"), list);
    MainReport.setDataset(QStringLiteral("qry_PopLeftData"), left);
    // bindBand names the alias frds_Public2, not the dataset, so the alias is set first and the
    // band headerPopLeftData repeats over the leftover goods.
    MainReport.setAlias(QStringLiteral("frds_Public2"), QStringLiteral("qry_PopLeftData"));
    MainReport.bindBand(QStringLiteral("headerPopLeftData"), QStringLiteral("frds_Public2"));
    setTitle(QStringLiteral("Check_TitleAuto"));
    MainReport.setMemoText(QStringLiteral("Check_HintAuto"), Salutatory);
    // Only a rePrint of exactly 1 marks the voucher and stops after the first copy.
    MainReport.setMemoText(QStringLiteral("RePrintFlag"), rePrint == 1 ? QStringLiteral("【补打】") : QString());

    int printed = 0;
    const CopiesResult result =
        PrintCopies(ConsignOutPrintCopies, AllPrint_Prevew == 1, rePrint == 1, &printed);
    // Unlike the deposit voucher, a failed pass records nothing, even for copies that did print.
    if (result != CopiesResult::Done)
        return false;
    if (printed > 0) {
        // Transfers to stock are not take-outs: their prints are not counted.
        QList<QVariant> takeOuts;
        // Only rows whose type is the take-out label are collected; when none are, an empty list
        // is still passed to CountTakeOutPrints.
        for (int r = 0; r < list.rowCount(); ++r)
            if (list.value(r, QStringLiteral("type")).toString() == QStringLiteral("[支取]"))
                takeOuts << list.value(r, QStringLiteral("DrawDetailID"));
        GuardDatabase(kSource, [&] { db::CountTakeOutPrints(acnRAZCharge(), takeOuts); });
    }
    UploadPrinterInfo();
    return true;
}

bool TfrmShowFastReports::PrintNetPayBill(const services::NetPayReceipt &receipt)
{
    // The paid flag picks between two templates; each may lay out the same dataset differently.
    if (!LoadBillTemplate(receipt.paid ? BillSortNetPayPaid : BillSortNetPayUnpaid))
        return false;
    MainReport.setDataset(QStringLiteral("qryTransferMoney"), ReportDataset::fromRows(receipt.rows));
    setTitle(QStringLiteral("MemberTitle"));
    MainReport.setVisible(QStringLiteral("RePrint"), receipt.rePrint);
    // A null picture leaves the template's design picture in place.
    if (!receipt.codePicture.isNull())
        MainReport.setPicture(QStringLiteral("Pic_sign"), receipt.codePicture);
    // Nothing is recorded in the database and the printer is not reported for this receipt.
    return PrintCopies(receipt.copies, AllPrint_Prevew == 1, receipt.rePrint) == CopiesResult::Done;
}

void TfrmShowFastReports::PrintQueryReport(const services::QueryListSource &rows, const QString &condition,
                                           const QString &info)
{
    if (!LoadBillTemplate(BillSortQueryList))
        return;
    ReportDataset data;
    // The list still opens, empty; the log keeps why.
    GuardDatabaseQuietly(kSource, [&] {
        QSqlQuery q(acnRAZCharge());
        db::execOn(q, rows.sql, rows.args);
        // The source's filter is applied while the rows are copied, so only the rows it keeps
        // reach the report.
        data = ReportDataset::fromQuery(q, rows.filter);
    });
    MainReport.setDataset(QStringLiteral("qry_connect"), data);
    MainReport.setMemoText(QStringLiteral("mmCondition"), condition);
    MainReport.setMemoText(QStringLiteral("mmInfo"), info);
    // Always the preview: the operator prints from there.
    PrintCopies(1, true, true);
    UploadPrinterInfo();
}

bool TfrmShowFastReports::UploadPrinterInfo()
{
    std::optional<QVariant> type;
    // A failed lookup returns false before anything is uploaded.
    if (!GuardDatabaseQuietly(kSource, [&] { type = workstationPrinterType(acnRAZCharge(), MachineIP); }))
        return false;
    QString model;
    // No row is taken as a PC printer; a null value, or a code other than -1, 0 or 1, leaves the
    // model empty. Example: " 1 " trims to 1 and gives the network interface label.
    if (!type) {
        model = QStringLiteral("PC");
    } else if (!type->isNull()) {
        bool ok = false;
        const int code = type->toString().trimmed().toInt(&ok);
        if (ok && code == -1)
            model = QStringLiteral("PC");
        else if (ok && code == 0)
            model = QStringLiteral("串口");
        else if (ok && code == 1)
            model = QStringLiteral("网络接口");
    }
    const TMachineInfo printer{QStringLiteral("WS-PRINTER"), model, QStringLiteral("打印机"), QString(),
                               QStringLiteral("0"), QString()};
    // The result is true only when the upload procedure reports success.
    return db::BL_HV_MachineInfoUploadTable(acnRAZCharge(), machineInfoUpload(printer, MachineMAC)).ok();
}

} // namespace dc::deposit

#include "deposit/printing/TfrmShowFastReports.h"

#include "core/devices/DeviceRegistration.h"
#include "core/failures/ErrorLog.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "deposit/printing/BillPrintFile.h"
#include "deposit/printing/PrintOutput.h"

#include <QDateTime>
#include <QEventLoop>
#include <QTimer>

namespace dc::deposit {

namespace {

const QString kPrintFailed = QStringLiteral("打印连接错误,稍后请重试!");
const QString kNoPrinter = QStringLiteral("打印机没有安装,不能进行打印！");

QString placeholders(qsizetype n)
{
    return QStringList(n, QStringLiteral("?")).join(QLatin1Char(','));
}

QVariantList asArgs(const QStringList &values)
{
    QVariantList out;
    for (const QString &v : values)
        out << v;
    return out;
}

ReportDataset open(const QString &sql, const QVariantList &args)
{
    QSqlQuery q = db::exec(acnRAZCharge(), sql, args);
    return ReportDataset::fromQuery(q);
}

} // namespace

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
    if (!MainReport.loadFromFile(path, &error)) {
        if (!path.isEmpty())
            WriteErrorLog(QStringLiteral("template %1: %2").arg(path, error), QStringLiteral("UnitfrmShowFastReports"));
        ShowMsg(QStringLiteral("加载打印配置文件出错!"), 1);
        return false;
    }
    return true;
}

void TfrmShowFastReports::setTitle(const QString &memo)
{
    MainReport.setMemoText(memo, UserUnitName + MainReport.memoText(memo));
}

TfrmShowFastReports::CopiesResult TfrmShowFastReports::PrintCopies(int copies, bool preview, bool stopAfterFirst,
                                                                   int *printed)
{
    if (printed)
        *printed = 0;
    if (checkPrinter && PrinterCount < 1) {
        ShowMsg(kNoPrinter, 1);
        return CopiesResult::NoPrinter;
    }
    PrintOutput &output = printOutput();
    for (int n = 1; n <= copies; ++n) {
        // Each copy is filled anew so that it carries its own number.
        MainReport.setMemoText(QStringLiteral("Check_UnionNumber"), QString::number(n));
        const PreparedReport prepared = MainReport.prepare();
        if (!(preview ? output.preview(prepared) : output.print(prepared))) {
            ShowMsg(kPrintFailed, 1);
            return CopiesResult::Failed;
        }
        if (!preview && printed)
            ++*printed;
        if (passPauseMs > 0 && (!preview || pauseAfterPreview)) {
            // The printer's spooler takes the copy before the next one comes.
            QEventLoop wait;
            QTimer::singleShot(passPauseMs, &wait, &QEventLoop::quit);
            wait.exec();
        }
        if (stopAfterFirst)
            break;
    }
    return CopiesResult::Done;
}

bool TfrmShowFastReports::PrintRegisterBill(const QString &voucher, bool rePrint)
{
    if (!LoadBillTemplate(BillSortRegisterVoucher))
        return false;
    MainReport.setDataset(QStringLiteral("qryRegisterBase"),
                          open(QStringLiteral("SELECT * FROM BL_V_CabinetBill WHERE ConsignationVoucher = ?"), {voucher}));
    MainReport.setDataset(QStringLiteral("qryRegisterList"),
                          open(QStringLiteral("SELECT v.*, v.BalanceNumber AS OperationNumber FROM BL_V_DrawInfo v "
                                              "WHERE v.ConsignationVoucher = ? ORDER BY v.ConsignationDetailID"),
                               {voucher}));
    setTitle(QStringLiteral("Check_TitleAuto"));
    MainReport.setMemoText(QStringLiteral("Check_HintAuto"),
                           Salutatory + (rePrint ? QStringLiteral("补打") : QString()));

    int printed = 0;
    const CopiesResult result =
        PrintCopies(ConsignInPrintCopies, AllPrint_Prevew == 1, rePrint, &printed);
    if (printed > 0) {
        try {
            ExecSQLText(QStringLiteral("UPDATE BL_TBL_Consignation SET PrintCount = COALESCE(PrintCount, 0) + 1 "
                                       "WHERE ConsignationVoucher = ?"),
                        {voucher});
        } catch (const db::SqlFailure &f) {
            WriteErrorLog(f.statement(), QStringLiteral("UnitfrmShowFastReports"), f.databaseError());
            ShowMsg(kPrintFailed, 1);
        }
    }
    UploadPrinterInfo();
    return result == CopiesResult::Done;
}

bool TfrmShowFastReports::PrintPopBill(const QString &voucherList, const QString &moment, int rePrint)
{
    if (!LoadBillTemplate(BillSortPopVoucher))
        return false;
    const QStringList vouchers = parseVoucherList(voucherList);
    const QDateTime at = QDateTime::fromString(moment.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (vouchers.isEmpty() || !at.isValid())
        return false;

    // Vouchers are matched whole: 0001 is not the tail of 2501010001.
    const QString inList = QStringLiteral("c.ConsignationVoucher IN (%1)").arg(placeholders(vouchers.size()));
    QVariantList args{voucherList};
    args << asArgs(vouchers) << db::dateTimeParam(at);
    const ReportDataset base = open(
        QStringLiteral(
            "SELECT DISTINCT c.ConsignationID, CAST(? AS VARCHAR(400)) AS ConsignationVoucherList, "
            "c.ConsignationVoucher, COALESCE(d.OutCheckOutID, 0) AS OutCheckOutID, "
            "(SELECT r.RoomName FROM RAZ_TBL_Room r WHERE r.RoomID = d.RoomID) AS RoomName, "
            "(SELECT s.StaffName FROM RAZ_TBL_Staff s WHERE s.StaffID = d.POPDealWithPersonID) AS POPDealWithPersonName, "
            "(SELECT s.StaffName FROM RAZ_TBL_Staff s WHERE s.StaffID = d.POPServeManID) AS POPServeManName, "
            "d.POPHappenDate, d.POPDetail, c.HappenDate AS ConsignationDateTime, "
            "CASE WHEN COALESCE(d.isqb, 0) = 1 THEN '线上' ELSE '本地' END AS PopTypeName "
            "FROM BL_TBL_Draw_Detail d JOIN BL_TBL_Consignation c ON c.ConsignationID = d.ConsignationID "
            "WHERE %1 AND d.POPHappenDate = ? ORDER BY c.ConsignationVoucher")
            .arg(inList),
        args);
    if (base.isEmpty())
        return false;
    const QVariant outCheckOutID = base.value(0, QStringLiteral("OutCheckOutID"));

    args = asArgs(vouchers);
    args << outCheckOutID << db::dateTimeParam(at);
    const ReportDataset list = open(
        QStringLiteral("SELECT d.DrawDetailID, "
                       "CASE WHEN d.GoodsSign = 4 THEN '[转入库]' ELSE '[支取]' END AS type, "
                       "m.MaterName AS WineMaterialName, c.ConsignationVoucher, cab.CabinetName, d.OperationNumber, "
                       "v.DetailType, v.DetailRemark, v.EndDate, m.MaterialUnit "
                       "FROM BL_TBL_Draw_Detail d "
                       "JOIN BL_TBL_Consignation c ON c.ConsignationID = d.ConsignationID "
                       "LEFT JOIN BL_V_Cabinet cab ON cab.CabinetID = d.CabinetID "
                       "LEFT JOIN BL_V_DrawInfo v ON v.ConsignationDetailID = d.ConsignationDetailID "
                       "LEFT JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = d.WineMaterialID "
                       "WHERE %1 AND COALESCE(d.OutCheckOutID, 0) = ? AND d.POPHappenDate = ? "
                       "ORDER BY d.DrawDetailID")
            .arg(inList),
        args);
    if (list.isEmpty())
        return false;
    const ReportDataset left = open(QStringLiteral("SELECT -1 AS DrawDetailID, '[剩余]' AS type, v.*, "
                                                   "v.BalanceNumber AS OperationNumber FROM BL_V_DrawInfo v "
                                                   "WHERE v.ConsignationVoucher IN (%1) "
                                                   "ORDER BY v.ConsignationVoucher, v.ConsignationDetailID")
                                        .arg(placeholders(vouchers.size())),
                                    asArgs(vouchers));

    MainReport.setDataset(QStringLiteral("qryPopBase"), base);
    MainReport.setDataset(QStringLiteral("qryPopList"), list);
    MainReport.setDataset(QStringLiteral("qry_PopLeftData"), left);
    MainReport.setAlias(QStringLiteral("frds_Public2"), QStringLiteral("qry_PopLeftData"));
    MainReport.bindBand(QStringLiteral("headerPopLeftData"), QStringLiteral("frds_Public2"));
    setTitle(QStringLiteral("Check_TitleAuto"));
    MainReport.setMemoText(QStringLiteral("Check_HintAuto"), Salutatory);
    MainReport.setMemoText(QStringLiteral("RePrintFlag"), rePrint == 1 ? QStringLiteral("【补打】") : QString());

    int printed = 0;
    const CopiesResult result =
        PrintCopies(ConsignOutPrintCopies, AllPrint_Prevew == 1, rePrint == 1, &printed);
    if (result != CopiesResult::Done)
        return false;
    if (printed > 0) {
        try {
            // Transfers to stock are not take-outs: their prints are not counted.
            for (int r = 0; r < list.rowCount(); ++r) {
                if (list.value(r, QStringLiteral("type")).toString() == QStringLiteral("[支取]"))
                    ExecSQLText(QStringLiteral("UPDATE BL_TBL_Draw_Detail SET PrintCount = COALESCE(PrintCount, 0) + 1 "
                                               "WHERE DrawDetailID = ?"),
                                {list.value(r, QStringLiteral("DrawDetailID"))});
            }
        } catch (const db::SqlFailure &f) {
            WriteErrorLog(f.statement(), QStringLiteral("UnitfrmShowFastReports"), f.databaseError());
            ShowMsg(kPrintFailed, 1);
        }
    }
    UploadPrinterInfo();
    return true;
}

bool TfrmShowFastReports::PrintNetPayBill(const services::NetPayReceipt &receipt)
{
    if (!LoadBillTemplate(receipt.paid ? BillSortNetPayPaid : BillSortNetPayUnpaid))
        return false;
    MainReport.setDataset(QStringLiteral("qryTransferMoney"), ReportDataset::fromRows(receipt.rows));
    setTitle(QStringLiteral("MemberTitle"));
    MainReport.setVisible(QStringLiteral("RePrint"), receipt.rePrint);
    if (!receipt.codePicture.isNull())
        MainReport.setPicture(QStringLiteral("Pic_sign"), receipt.codePicture);
    return PrintCopies(receipt.copies, AllPrint_Prevew == 1, receipt.rePrint) == CopiesResult::Done;
}

void TfrmShowFastReports::PrintQueryReport(const services::QueryListSource &rows, const QString &condition,
                                           const QString &info)
{
    if (!LoadBillTemplate(BillSortQueryList))
        return;
    ReportDataset data;
    try {
        QSqlQuery q(acnRAZCharge());
        db::execOn(q, rows.sql, rows.args);
        data = ReportDataset::fromQuery(q, rows.filter);
    } catch (const db::SqlFailure &f) {
        // The list still opens, empty; the log keeps why.
        WriteErrorLog(f.statement(), QStringLiteral("UnitfrmShowFastReports"), f.databaseError());
    }
    MainReport.setDataset(QStringLiteral("qry_connect"), data);
    MainReport.setMemoText(QStringLiteral("mmCondition"), condition);
    MainReport.setMemoText(QStringLiteral("mmInfo"), info);
    // Always the preview: the operator prints from there.
    PrintCopies(1, true, true);
    UploadPrinterInfo();
}

bool TfrmShowFastReports::UploadPrinterInfo()
{
    QString model;
    try {
        QSqlQuery q = db::exec(acnRAZCharge(), QStringLiteral("SELECT PrinterType FROM BL_TBL_MachineUse WHERE MachineIP = ?"),
                               {MachineIP});
        if (!q.next()) {
            model = QStringLiteral("PC");
        } else if (!q.value(0).isNull()) {
            bool ok = false;
            const int type = q.value(0).toString().trimmed().toInt(&ok);
            if (ok && type == -1)
                model = QStringLiteral("PC");
            else if (ok && type == 0)
                model = QStringLiteral("串口");
            else if (ok && type == 1)
                model = QStringLiteral("网络接口");
        }
    } catch (const db::SqlFailure &) {
        return false;
    }
    const TMachineInfo printer{QStringLiteral("WS-PRINTER"), model, QStringLiteral("打印机"), QString(),
                               QStringLiteral("0"), QString()};
    return db::BL_HV_MachineInfoUploadTable(acnRAZCharge(), machineInfoUpload(printer, MachineMAC)).ok();
}

} // namespace dc::deposit

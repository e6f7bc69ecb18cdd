// The member receipts of the printing form (bill sorts 10, 11, 16, 30, 47).

#include "core/failures/ErrorLog.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/OperatorLog.h"
#include "core/SqlRoutines.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/engine/Fixed2.h"
#include "database/engine/ResultRows.h"
#include "database/deposit/printing/MemberReceipts.h"
#include "deposit/printing/BillPrintFile.h"
#include "deposit/printing/MemberBarCode.h"
#include "deposit/printing/PrintingQueries.h"
#include "deposit/printing/TfrmShowFastReports.h"

namespace dc::deposit {

namespace {

// Operator log type written for each recharge re-print.
constexpr int kRePrintRechargeLogType = 84;
const QString kPrintDataFailed = QStringLiteral("加载打印数据出错!");

// Same helper as the voucher printing: the bound query on the charge connection, copied into a
// dataset.
ReportDataset open(const db::BoundSql &query)
{
    QSqlQuery q = db::exec(acnRAZCharge(), query.sql, query.args);
    return ReportDataset::fromQuery(q);
}

// Turns stored-procedure result records into field maps so they fill a dataset the same way query
// rows do.
ReportDataset fromRecords(const QList<QSqlRecord> &records)
{
    return ReportDataset::fromRows(db::recordsAsMaps(records));
}

// Amounts on these receipts all go through Fixed2, so query values of any numeric type print in
// one form.
QString money(const QVariant &v)
{
    return Fixed2::fromVariant(v).toString();
}

// Negates values below zero and leaves zero and positive values as they are.
Fixed2 absolute(Fixed2 v)
{
    return v < Fixed2() ? -v : v;
}

// The recharge's payment as the receipt shows it: "现金:100;信用卡:50".
// Types 1 and 4 are no payment of a recharge and are left out.
QString paymentText(int changeId)
{
    // Column 0 of each payment row is the pay type, column 1 its amount.
    const db::BoundSql payments = rechargePaymentsQuery(changeId);
    QSqlQuery q = db::exec(acnRAZCharge(), payments.sql, payments.args);
    QStringList parts;
    while (q.next()) {
        const int type = q.value(0).toInt();
        // Types outside 0..10 are skipped as well, so PayTypeNames is only read at 0..10. Example:
        // rows (0, 100), (4, 20), (3, 50) give type 0's name with 100 and type 3's name with 50,
        // joined by a semicolon; no row left gives an empty text.
        if (type < 0 || type > 10 || type == 1 || type == 4)
            continue;
        parts << PayTypeNames[type].PayName + QLatin1Char(':') + money(q.value(1));
    }
    return parts.join(QLatin1Char(';'));
}

} // namespace

void TfrmShowFastReports::PrintCustomerCardBill(int memberId, int rePrint, int renewCard)
{
    if (!LoadBillTemplate(BillSortCustomerCard))
        return;
    // The procedure gets display names taken from PayTypeNames at fixed indexes and the
    // salutation, so it composes the receipt's labels itself.
    db::CustomerCardPrintInput in;
    in.memberId = memberId;
    in.renewCard = renewCard;
    in.cashName = PayTypeNames[0].PayName;
    in.creditName = PayTypeNames[3].PayName;
    in.avoidName = PayTypeNames[5].PayName;
    in.storeName = PayTypeNames[2].PayName;
    in.chequeName = PayTypeNames[7].PayName;
    in.other1Name = PayTypeNames[8].PayName;
    in.other2Name = PayTypeNames[9].PayName;
    in.welcome = Salutatory;
    const db::ProcResult data = db::BL_HV_GetCustomerCardPrintData(acnRAZCharge(), in);
    if (!data.ok()) {
        // Only ErrorCode -1 is written to the error log; every failure shows the operator the data
        // error message.
        if (data.ErrorCode == -1)
            WriteErrorLog(data.failedStatement, QStringLiteral("BL_HV_GetCustomerCardPrintData"), data.logText());
        ShowMsg(kPrintDataFailed, 1);
        return;
    }
    const ReportDataset base = fromRecords(data.rows);
    // This procedure's field is cardNum in lower case, unlike the CardNum of the other receipts.
    LoadMemberBarCode(base.value(0, QStringLiteral("cardNum")).toString(), MainReport);
    MainReport.setDataset(QStringLiteral("qryReCustomerCardBase"), base);
    MainReport.setDataset(QStringLiteral("qryReCustomerCardList"), open(memberPresentGoodsQuery(memberId)));
    MainReport.setMemoText(QStringLiteral("PrinterName"), CurrentStaffName);
    MainReport.setVisible(QStringLiteral("RePrint"), rePrint == 1);
    setTitle(QStringLiteral("Memo_Title"));
    // These pacing settings stay on the form and apply to any later PrintCopies call on it.
    passPauseMs = 100;
    pauseAfterPreview = true;
    // The result is ignored: nothing is recorded for a card issue print.
    PrintCopies(Pub_PrintSellCard, AllPrint_Prevew == 1, false);
    UploadPrinterInfo();
}

void TfrmShowFastReports::PrintMemberRechargeBill(int cardAccountChangeId, bool rePrint)
{
    if (!LoadBillTemplate(BillSortMemberRecharge))
        return;
    const ReportDataset goods = open(rechargePresentGoodsQuery(cardAccountChangeId));
    const ReportDataset tickets = open(rechargePresentTicketsQuery(cardAccountChangeId));
    // Line2 and Line3 show when either present list has rows, Line4 only when both do: gifts of
    // goods only show two lines, goods and tickets all three.
    const bool anyPresent = !goods.isEmpty() || !tickets.isEmpty();
    MainReport.setVisible(QStringLiteral("Line2"), anyPresent);
    MainReport.setVisible(QStringLiteral("Line3"), anyPresent);
    MainReport.setVisible(QStringLiteral("Line4"), !goods.isEmpty() && !tickets.isEmpty());

    // An unknown movement returns silently here, after both present queries have run and the lines
    // were set.
    const ReportDataset base = open(rechargeQuery(cardAccountChangeId));
    if (base.isEmpty())
        return;
    // The log is written before printing, so a re-print is logged even when the printer then
    // fails.
    if (rePrint) {
        MainReport.setVisible(QStringLiteral("RePrint"), true);
        TOperatorLog log;
        log.OperatType = kRePrintRechargeLogType;
        log.OperatTypeName = QStringLiteral("补打会员充值单");
        log.Remark = base.value(0, QStringLiteral("HappenVoucher")).toString();
        log.SourceCheckoutID = -1;
        log.TargetCheckOutID = base.value(0, QStringLiteral("MemberID")).toInt();
        FillOperatorLog(log, CurrentStaffID, CurrentStaffName);
        WriteOperatorLog(log);
    }
    setTitle(QStringLiteral("MemberTitle"));
    // Example: cash 100 with a present of 20 shows the cash amount followed by the present in
    // brackets; a zero present adds nothing.
    const Fixed2 present = Fixed2::fromVariant(base.value(0, QStringLiteral("PresentHappenMoney")));
    QString full = money(base.value(0, QStringLiteral("CashHappenMoney")));
    if (!present.isZero())
        full += QStringLiteral("(赠送:") + present.toString() + QLatin1Char(')');
    MainReport.setMemoText(QStringLiteral("CardFullMoney"), full);
    MainReport.setMemoText(QStringLiteral("OperationName"), CurrentStaffName);
    LoadMemberBarCode(base.value(0, QStringLiteral("CardNum")).toString(), MainReport);
    MainReport.setMemoText(QStringLiteral("PaymentType"), paymentText(cardAccountChangeId));

    MainReport.setDataset(QStringLiteral("qryMemFullBase"), base);
    MainReport.setDataset(QStringLiteral("qryMembFullPresentList"), goods);
    MainReport.setDataset(QStringLiteral("qryMembTicketPresentList"), tickets);
    // Band2 repeats over the ticket list through the alias frds_Public5, which is set before the
    // band is bound to it.
    MainReport.setAlias(QStringLiteral("frds_Public5"), QStringLiteral("qryMembTicketPresentList"));
    MainReport.bindBand(QStringLiteral("Band2"), QStringLiteral("frds_Public5"));
    passPauseMs = 1000;
    // A re-print is one copy; otherwise MemberFullCopies copies, one second apart.
    PrintCopies(rePrint ? 1 : MemberFullCopies, AllPrint_Prevew == 1, rePrint);
    UploadPrinterInfo();
}

void TfrmShowFastReports::PrintMemberPayBill(int id, int memberId, int flag, int changeId)
{
    if (!LoadBillTemplate(BillSortMemberPay))
        return;
    db::MemberPayBillInput in;
    in.checkOutId = QString::number(id);
    in.memberId = QString::number(memberId);
    in.title = UserUnitName;
    in.operationName = CurrentStaffName;
    in.flag = flag;
    // With flag 0 the id is itself the movement, so changeId is ignored.
    in.changeId = flag == 0 ? id : changeId;
    const db::ProcResult data = db::BL_HV_GetMemberPayBillData(acnRAZCharge(), in);
    // ErrorCode 1 is checked before ok(), so the no-movement case ends silently instead of showing
    // the data error.
    if (data.ErrorCode == 1)
        return;   // no movement with money or integral: nothing to print
    if (!data.ok()) {
        // Every other failure is logged here, unlike the card bills, which log only ErrorCode -1.
        WriteErrorLog(data.failedStatement, QStringLiteral("BL_HV_GetMemberPayBillData"), data.logText());
        ShowMsg(kPrintDataFailed, 1);
        return;
    }
    const ReportDataset rows = fromRecords(data.rows);
    LoadMemberBarCode(rows.value(0, QStringLiteral("CardNum")).toString(), MainReport);
    MainReport.setDataset(QStringLiteral("qryMemberPayBill"), rows);
    setTitle(QStringLiteral("MemberTitle"));
    passPauseMs = 1000;
    PrintCopies(MemberBillCopies, AllPrint_Prevew == 1, false);
    UploadPrinterInfo();
}

void TfrmShowFastReports::PrintResendCardBill(int reSendCardId, int rePrint)
{
    if (!LoadBillTemplate(BillSortResendCard))
        return;
    const db::ProcResult data = db::BL_HV_GetMemResendCard(acnRAZCharge(), reSendCardId);
    if (!data.ok()) {
        if (data.ErrorCode == -1)
            WriteErrorLog(data.failedStatement, QStringLiteral("BL_HV_GetMemResendCard"), data.logText());
        ShowMsg(QStringLiteral("加载补打单数据出错!"), 1);
        return;
    }
    MainReport.setDataset(QStringLiteral("qryResendCard"), fromRecords(data.rows));
    setTitle(QStringLiteral("Title"));
    MainReport.setVisible(QStringLiteral("RePrint"), rePrint == 1);
    // The re-issue receipt goes to PrintCopies even when no printer is counted; the flag stays
    // cleared for this form.
    checkPrinter = false;
    PrintCopies(1, AllPrint_Prevew == 1, true);
    UploadPrinterInfo();
}

void TfrmShowFastReports::PrintTransferMoneyBill(const QString &voucher, bool rePrint, int mode)
{
    if (!LoadBillTemplate(BillSortTransferMoney))
        return;
    const ReportDataset moves = open(transferMovesQuery(voucher));
    // An unknown voucher returns silently.
    if (moves.isEmpty())
        return;
    // The giving account first, its amounts as positive numbers; then the
    // receiving one as it is. The row is composed here, never as SQL.
    const auto field = [&moves](int row, const char *name) { return moves.value(row, QString::fromLatin1(name)); };
    // Row 0 is the giving account and row 1 the receiving one, as the transfer query returns them.
    const Fixed2 outMoney = absolute(Fixed2::fromVariant(field(0, "CardAccountMoney")));
    const Fixed2 inMoney = Fixed2::fromVariant(field(1, "CardAccountMoney"));
    // Example in mode 1: giving -50 becomes 50 and receiving 50 prints; a receiving 0 returns
    // without printing. Other modes print any amounts.
    if (mode == 1 && !(outMoney > Fixed2() && inMoney > Fixed2()))
        return;
    QVariantMap row;
    row.insert(QStringLiteral("HappenVoucher"), field(0, "HappenVoucher"));
    row.insert(QStringLiteral("OperatorName"), field(0, "OperatorName"));
    row.insert(QStringLiteral("OutCardNum"), field(0, "CardNum"));
    row.insert(QStringLiteral("OutCustomerName"), field(0, "CustomerName"));
    row.insert(QStringLiteral("OutGradeName"), field(0, "GradeName"));
    // The giving integral is shown positive, like its money; the receiving integral keeps its
    // sign.
    row.insert(QStringLiteral("OutIntegral"), std::abs(field(0, "HappenIntegral").toLongLong()));
    row.insert(QStringLiteral("OutMoney"), outMoney.toString());
    row.insert(QStringLiteral("OutMemberAccountBalance"), money(field(0, "MemberAccountBalance")));
    row.insert(QStringLiteral("InCardNum"), field(1, "CardNum"));
    row.insert(QStringLiteral("InCustomerName"), field(1, "CustomerName"));
    row.insert(QStringLiteral("InGradeName"), field(1, "GradeName"));
    row.insert(QStringLiteral("InIntegral"), field(1, "HappenIntegral").toLongLong());
    row.insert(QStringLiteral("InMoney"), inMoney.toString());
    row.insert(QStringLiteral("InMemberAccountBalance"), money(field(1, "MemberAccountBalance")));
    // The template reads one composed row, so In and Out fields sit side by side in one band.
    MainReport.setDataset(QStringLiteral("qryTransferMoney"), ReportDataset::fromRows({row}));
    setTitle(QStringLiteral("MemberTitle"));
    MainReport.setMemoText(QStringLiteral("OperationName"), CurrentStaffName);
    MainReport.setVisible(QStringLiteral("RePrint"), rePrint);
    // Always one copy, printed or previewed.
    PrintCopies(1, AllPrint_Prevew == 1, true);
    UploadPrinterInfo();
}

} // namespace dc::deposit

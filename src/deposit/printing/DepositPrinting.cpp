/*
 * Each call builds a fresh TfrmShowFastReports on the stack, so the form is destroyed when the
 * call returns. The voucher, take-out, query-list and net-pay calls hand back the form's own
 * result. The five member receipts instead run the form inside GuardDatabase under a label named
 * after the receipt. Their result is whatever GuardDatabase returns.
 */
#include "deposit/printing/DepositPrinting.h"

#include "core/failures/DatabaseGuard.h"
#include "deposit/printing/TfrmShowFastReports.h"

namespace dc::deposit {

bool DepositPrinting::printRegisterVoucher(const QString &voucher, bool rePrint)
{
    TfrmShowFastReports form;
    return form.PrintRegisterBill(voucher, rePrint);
}

bool DepositPrinting::printPopVoucher(const QString &voucherList, const QString &moment, int rePrint)
{
    TfrmShowFastReports form;
    return form.PrintPopBill(voucherList, moment, rePrint);
}

void DepositPrinting::printQueryList(const services::QueryListSource &rows, const QString &condition,
                                     const QString &info)
{
    TfrmShowFastReports form;
    form.PrintQueryReport(rows, condition, info);
}

// A member receipt reads the database on its own: a failure is reported
// there and never reaches the window that asked for the receipt.
bool DepositPrinting::printCustomerCardBill(int memberId, int rePrint, int renewCard)
{
    TfrmShowFastReports form;
    // The lambda throws away the form's return value. The result is only what GuardDatabase
    // reports, so a receipt the form declined to print still counts as success here.
    return GuardDatabase(QStringLiteral("PrintCustomerCardBill"),
                         [&] { form.PrintCustomerCardBill(memberId, rePrint, renewCard); });
}

bool DepositPrinting::printMemberRechargeBill(int cardAccountChangeId, bool rePrint)
{
    TfrmShowFastReports form;
    return GuardDatabase(QStringLiteral("PrintMemberRechargeBill"),
                         [&] { form.PrintMemberRechargeBill(cardAccountChangeId, rePrint); });
}

bool DepositPrinting::printMemberPayBill(int id, int memberId, int flag, int changeId)
{
    TfrmShowFastReports form;
    return GuardDatabase(QStringLiteral("PrintMemberPayBill"),
                         [&] { form.PrintMemberPayBill(id, memberId, flag, changeId); });
}

bool DepositPrinting::printResendCardBill(int reSendCardId, int rePrint)
{
    TfrmShowFastReports form;
    return GuardDatabase(QStringLiteral("PrintResendCardBill"), [&] { form.PrintResendCardBill(reSendCardId, rePrint); });
}

bool DepositPrinting::printTransferMoneyBill(const QString &voucher, bool rePrint, int mode)
{
    TfrmShowFastReports form;
    return GuardDatabase(QStringLiteral("PrintTransferMoneyBill"),
                         [&] { form.PrintTransferMoneyBill(voucher, rePrint, mode); });
}

bool DepositPrinting::printNetPayReceipt(const services::NetPayReceipt &receipt)
{
    TfrmShowFastReports form;
    return form.PrintNetPayBill(receipt);
}

} // namespace dc::deposit

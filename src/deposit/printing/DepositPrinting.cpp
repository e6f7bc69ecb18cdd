#include "deposit/printing/DepositPrinting.h"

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

bool DepositPrinting::printNetPayReceipt(const services::NetPayReceipt &receipt)
{
    TfrmShowFastReports form;
    return form.PrintNetPayBill(receipt);
}

} // namespace dc::deposit

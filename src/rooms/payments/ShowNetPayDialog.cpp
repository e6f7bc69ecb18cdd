/*
 * Runs the online payment dialog for a sale and, once the dialog confirms a payment, writes the
 * hand-over row. ShowNetPayDialog first checks the amount. It then lends the caller's export and
 * print rights to the global staff rights while the dialog is open, runs TFrm_NetPayMan in payment
 * mode, and copies the dialog's final request into a db::TempAlipayInfoInput. installNetPayDialog
 * wraps it in a lambda that maps a services::NetPayRequest onto a TAlipay_DealSet and runs it on
 * the acnRAZCharge() connection.
 */
#include "rooms/payments/ShowNetPayDialog.h"

#include "core/failures/DatabaseFailure.h"
#include "core/failures/DatabaseGuard.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/rooms/payments/PaymentOrders.h"
#include "rooms/payments/RoomsPaymentService.h"
#include "rooms/payments/TFrm_NetPayMan.h"

namespace dc::rooms {

namespace {
// The caller's export and print rights, for as long as the dialog is open.
class LentRights {
public:
    // The members take the current global rights before the body overwrites them, so the
    // destructor puts back exactly what was there.
    LentRights(int toExcel, int printReport)
        : m_toExcel(StaffToExcel)
        , m_printReport(StaffPrintReport)
    {
        StaffToExcel = toExcel;
        StaffPrintReport = printReport;
    }
    ~LentRights()
    {
        StaffToExcel = m_toExcel;
        StaffPrintReport = m_printReport;
    }
    // Copying is disabled so the saved rights are restored once, by the one object that took them.
    LentRights(const LentRights &) = delete;
    LentRights &operator=(const LentRights &) = delete;

private:
    int m_toExcel;
    int m_printReport;
};
} // namespace

bool ShowNetPayDialog(NetPayGateway &gateway, const QSqlDatabase &db, const TAlipay_DealSet &request, int platform,
                      int useKind, const std::function<int(TFrm_NetPayMan &)> &run)
{
    // Nothing is ever paid below 0; 0 only on the app-brand platform.
    if (request.DealPayMoney.isNegative() || (platform != kQbpay && request.DealPayMoney.isZero())) {
        ShowMsg(QStringLiteral("支付金额要比0大"), 1);
        return false;
    }
    // Lives until return, so the rights fall back on every path: cancel, a failed write or
    // success.
    const LentRights rights(request.ToExcel, request.PrintReport);
    TFrm_NetPayMan form(gateway, db, platform, TFrm_NetPayMan::ModePayment, useKind);
    form.SetupPayment(request);
    // Any result other than mrOk writes nothing and returns false. That includes a cancel, or
    // Escape's mrNo.
    const int result = run ? run(form) : form.exec();
    if (result != mrOk)
        return false;
    // Read back from the dialog rather than from the caller's request, because the dialog's
    // request carries the order number and record id the payment ended with.
    const TAlipay_DealSet &r = form.request();
    db::TempAlipayInfoInput in;
    in.alipayInfoId = r.AlipayInfoID;
    in.dealPayMoney = r.DealPayMoney;
    in.dealPayNo = r.DealPayNO;
    in.checkoutId = r.CheckoutID;
    in.ipAddress = MachineIP;
    // The platform as the dialog's service holds it after setup, not the argument passed in.
    in.payType = form.service().platform();
    in.usePayType = useKind;
    bool saved = false;
    // A failed write is shown to the operator and the function returns false, even though the
    // dialog confirmed the payment.
    GuardDatabase(QStringLiteral("NetPayMain"), [&] {
        const db::ProcResult written = db::BL_HV_tempAlipayInfo(db, in);
        if (!written.ok())
            showRefusal(written, QStringLiteral("NetPayMain"));
        saved = written.ok();
    });
    return saved;
}

void installNetPayDialog(RoomsPaymentService &service)
{
    // The lambda captures the service by reference, so the service must outlive every call of the
    // dialog it holds.
    service.setNetPayDialog([&service](const services::NetPayRequest &in, int platform, int useKind) {
        TAlipay_DealSet request;
        request.DealPayMoney = in.amount;
        request.subject = in.shopNo;
        request.CheckoutID = in.checkoutId;
        request.StaffID = in.staffId;
        request.ToExcel = in.staffToExcel;
        request.PrintReport = in.staffPrintReport;
        // The boolean result is dropped here; the payment is found by reading the hand-over row.
        ShowNetPayDialog(service.gateway(), acnRAZCharge(), request, platform, useKind);
    });
}

} // namespace dc::rooms

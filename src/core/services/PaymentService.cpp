/*
 * Supplies the payment service: the installed one, or a static NoPaymentService whose dialog and
 * buy-card call report that online payment is not set up.
 */
#include "core/services/PaymentService.h"

#include "core/MessageBox.h"

namespace dc::services {

namespace {
PaymentService *g_installed = nullptr;
} // namespace

QString NoPaymentService::notSetUpText()
{
    return QStringLiteral("线上支付尚未设置，请联系管理员！");
}

void NoPaymentService::ShowNetPayDialog(const NetPayRequest &, int, int)
{
    ShowMsg(notSetUpText());
}

int NoPaymentService::BuyCardPresent(QString &reply)
{
    reply = notSetUpText();
    // A non-zero result marks failure, so callers show `reply` as the error text.
    return 1;
}

PaymentService &payments()
{
    static NoPaymentService none;
    return g_installed ? *g_installed : none;
}

void installPaymentService(PaymentService *service)
{
    g_installed = service;
}

} // namespace dc::services

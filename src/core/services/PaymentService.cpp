#include "core/services/PaymentService.h"

#include "core/MessageBox.h"

namespace dc::services {

namespace {
PaymentService *&installed()
{
    static PaymentService *service = nullptr;
    return service;
}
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
    return 1;
}

PaymentService &payments()
{
    static NoPaymentService none;
    PaymentService *s = installed();
    return s ? *s : none;
}

void installPaymentService(PaymentService *service)
{
    installed() = service;
}

} // namespace dc::services

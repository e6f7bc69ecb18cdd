/*
 * Gives each platform code its window caption; any code other than WeChat Pay or app-brand pay
 * gets Alipay's caption.
 */
#include "rooms/payments/NetPayRecords.h"

#include "core/settings/SystemParameters.h"

namespace dc::rooms {

QString platformCaption(int platform)
{
    switch (platform) {
    case kWxpay:
        return QStringLiteral("微信支付");
    case kQbpay:
        return QbpayOtherName;
    default:
        return QStringLiteral("支付宝支付");
    }
}

} // namespace dc::rooms

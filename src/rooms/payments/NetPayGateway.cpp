/*
 * Turns the result of a gateway call into the message the operator sees and into a line for the
 * error log.
 */
#include "rooms/payments/NetPayGateway.h"

namespace dc::rooms {

QString GatewayReply::operatorText() const
{
    // A transport fault speaks for itself. Only an answered call falls through to the platform's
    // own message, and an unknown result value gets the generic text.
    switch (result) {
    case GatewayAnswered:
        break;
    case GatewayTimedOut:
        return QStringLiteral("网络通信失败：支付网关在规定时间内没有应答");
    case GatewayUnreachable:
        return QStringLiteral("网络通信失败：无法连接支付网关");
    case GatewayBadSignature:
        return QStringLiteral("网络通信失败：支付网关的应答未通过签名校验");
    case GatewayMalformed:
        return QStringLiteral("网络通信失败：支付网关的应答无法识别");
    case GatewayNotConfigured:
        return QStringLiteral("网络通信失败：支付网关未设置或地址不被允许");
    default:
        return QStringLiteral("网络通信失败：支付网关应答异常");
    }
    // A blank platform message is replaced by fixed text, so the box is not empty.
    const QString said = error.trimmed();
    return said.isEmpty() ? QStringLiteral("支付平台返回错误，未说明原因") : said;
}

QString GatewayReply::logText() const
{
    return QStringLiteral("ret=%1 errcode=%2 errmsg=%3").arg(result).arg(errcode).arg(error);
}

} // namespace dc::rooms

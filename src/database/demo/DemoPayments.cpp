/*
 * Writes the demo's online-payment settings into BL_TBL_SystemParameter. Each row of the sealed
 * list is stored with its value passed through payments.seal, then the notify address is stored as
 * it stands, and the gateway is reported on `out`. The gateway and the three keys come from the
 * DemoPayments argument; the remaining values are fixed here.
 */
#include "database/demo/Demo.h"

#include "database/engine/Sql.h"

namespace dc::db::demo {

void loadPaymentsDemo(const QSqlDatabase &db, const DemoPayments &payments, QTextStream &out)
{
    // One shop name serves as the title of all three payment kinds (the three ShopName rows), so
    // the titles cannot drift apart.
    const QString shop = QStringLiteral("星光KTV");
    // Name, value, description; every one but the notify address is kept sealed.
    const QList<std::tuple<QString, QString, QString>> sealed = {
        {QStringLiteral("AlipayGateway"), payments.gateway, QStringLiteral("支付网关地址")},
        {QStringLiteral("AlipayShopName"), shop, QStringLiteral("支付宝支付标题")},
        {QStringLiteral("AlipayNo"), kDemoAlipayMerchant, QStringLiteral("支付宝商户号")},
        {QStringLiteral("AlipayPwd"), payments.alipayKey, QStringLiteral("支付宝密钥")},
        {QStringLiteral("AlipaysellerID"), QStringLiteral("2088000000000001"), QStringLiteral("支付宝卖家号")},
        {QStringLiteral("WXShopName"), shop, QStringLiteral("微信支付标题")},
        {QStringLiteral("WXpayNo"), kDemoWxMerchant, QStringLiteral("微信商户号")},
        {QStringLiteral("WXpayPwd"), payments.wxKey, QStringLiteral("微信密钥")},
        {QStringLiteral("WXAppID"), QStringLiteral("wx0000000000000001"), QStringLiteral("微信公众号")},
        {QStringLiteral("QBShopName"), shop, QStringLiteral("会员卡支付标题")},
        {QStringLiteral("QBpayNo"), kDemoQbMerchant, QStringLiteral("会员支付商户号")},
        {QStringLiteral("QBpayPwd"), payments.qbKey, QStringLiteral("会员支付密钥")},
    };
    // One statement text serves every row, so each insert differs only in its bound values.
    const QString insert = QStringLiteral(
        "INSERT INTO BL_TBL_SystemParameter (ParameterName, ParameterValue, ParameterDescription) VALUES (?, ?, ?)");
    // Each tuple is unpacked in place; only the value goes through payments.seal, while the name
    // and the description are stored unchanged.
    for (const auto &[name, value, description] : sealed)
        exec(db, insert, {name, payments.seal(value), description});
    // The notify address is written after the loop and skips payments.seal, so it is the only
    // payment parameter stored in plain form.
    exec(db, insert,
         {QStringLiteral("WXnotify_url"), QStringLiteral("https://pay.demo.invalid/notify"), QStringLiteral("微信通知地址")});
    out << "Online payments go to the demo's payment gateway at " << payments.gateway << "\n";
}

} // namespace dc::db::demo

#include "rooms/payments/MemberServiceRequests.h"

#include <QEventLoop>

namespace dc::rooms {

namespace {

// Runs one gateway call to its answer, serving events meanwhile (the
// gateway's time-out bounds the wait).
template <class Reply, class Call>
Reply await(Call call)
{
    QEventLoop loop;
    Reply got;
    bool finished = false;
    call(&loop, [&](const Reply &r) {
        got = r;
        finished = true;
        loop.quit();
    });
    if (!finished)
        loop.exec();
    return got;
}

} // namespace

int NetPayCustomRequest(NetPayGateway &gateway, const QString &body, const QString &path, const QString &extra,
                        QString &error, QString &reply)
{
    const CustomReply r = await<CustomReply>([&](QObject *context, GatewayDone<CustomReply> done) {
        gateway.wj_customRequest(context, AlipayConfig, path, extra, body, std::move(done));
    });
    if (!r.ok()) {
        error = QStringLiteral("网络通信失败(ret=%1)").arg(r.result != GatewayAnswered ? r.result : r.errcode);
        return -1;
    }
    reply = r.reply;
    return 0;
}

int BuyCardPresent(NetPayGateway &gateway, QString &error, QString &reply)
{
    return NetPayCustomRequest(gateway, kBuyCardPresentBody, kBuyCardPresentPath, QString(), error, reply) == 0 ? 0 : -1;
}

QString GetNetpayQrCode(NetPayGateway &gateway, const QString &cardNumber)
{
    if (cardNumber.trimmed().isEmpty())
        return {};
    const PreOrderReply r = await<PreOrderReply>([&](QObject *context, GatewayDone<PreOrderReply> done) {
        gateway.wj_parameQrCode(context, AlipayConfig, cardNumber, std::move(done));
    });
    return r.ok() ? r.qrcode : QString();
}

} // namespace dc::rooms

#include "rooms/payments/MemberServiceRequests.h"

#include <QEventLoop>
#include <QTimer>

#include <optional>

namespace dc::rooms {

namespace {

// How long a receipt waits for the member's QR text before it takes the
// database's: the operator is at the counter, the gateway may be far.
constexpr std::chrono::milliseconds kQrCodeWait{2000};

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

// Like await, but for at most `limit`, and the operator's clicks and keys
// wait meanwhile; nullopt when no answer came in time (a late one is
// dropped with the loop it was bound to).
template <class Reply, class Call>
std::optional<Reply> awaitWithin(std::chrono::milliseconds limit, Call call)
{
    QEventLoop loop;
    std::optional<Reply> got;
    call(&loop, [&](const Reply &r) {
        got = r;
        loop.quit();
    });
    if (!got) {
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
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
    const std::optional<PreOrderReply> r =
        awaitWithin<PreOrderReply>(kQrCodeWait, [&](QObject *context, GatewayDone<PreOrderReply> done) {
            gateway.wj_parameQrCode(context, AlipayConfig, cardNumber, std::move(done));
        });
    return r && r->ok() ? r->qrcode : QString();
}

} // namespace dc::rooms

/*
 * Keeps the process-wide QR decoder and outside member interface in function-local shared slots
 * that start on the no-service defaults, so the accessors always have an object to return. Passing
 * nullptr to a setter restores the default.
 */
#include "members/cards/AppMemberServices.h"

namespace dc::cards {

namespace {

std::shared_ptr<AppQrDecoder> &decoderSlot()
{
    static std::shared_ptr<AppQrDecoder> d = std::make_shared<NoAppQrDecoder>();
    return d;
}

std::shared_ptr<MemberInterface> &memberInterfaceSlot()
{
    static std::shared_ptr<MemberInterface> m = std::make_shared<NoMemberInterface>();
    return m;
}

} // namespace

QrDecodeResult NoAppQrDecoder::decode(const QString &code)
{
    // A '|' marks the code as an app code that cannot be decoded here (error 10); anything else is
    // reported as not an app code (error 1).
    if (code.contains(QLatin1Char('|')))
        return {10, QStringLiteral("未配置会员二维码解码服务"), {}};
    return {1, QStringLiteral("不是会员二维码"), {}};
}

AppQrDecoder &appQrDecoder()
{
    return *decoderSlot();
}

void setAppQrDecoder(std::shared_ptr<AppQrDecoder> decoder)
{
    decoderSlot() = decoder ? std::move(decoder) : std::make_shared<NoAppQrDecoder>();
}

MemberInterface &memberInterface()
{
    return *memberInterfaceSlot();
}

void setMemberInterface(std::shared_ptr<MemberInterface> mi)
{
    memberInterfaceSlot() = mi ? std::move(mi) : std::make_shared<NoMemberInterface>();
}

CardValidationFollowUps &cardValidationFollowUps()
{
    static CardValidationFollowUps f{
        [](const MemberToComplete &) { return std::optional<int>(); },
        [](const QString &) { return std::optional<QString>(); },
        [](const QString &, int) { return false; },
    };
    return f;
}

} // namespace dc::cards

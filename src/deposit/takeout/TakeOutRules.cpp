/*
 * Holds the take-out rules that need no database: when a line needs the expired-goods right,
 * whether the move may go on, how a line is coloured, and whether the swiped member card matches.
 * mayMoveExpired calls its callbacks lazily, so anotherStaffConfirms runs only when nothing
 * earlier allowed the move.
 */
#include "deposit/takeout/TakeOutRules.h"

namespace dc::deposit {

bool lineNeedsExpiredRight(int goodsSign, const QDateTime &endDate, const QDateTime &serverNow)
{
    // Dates only: an end date of yesterday at 23:59 needs the right, one of today at 00:01 does
    // not, whatever the time now.
    return goodsSign == 2 || (goodsSign == 0 && endDate.isValid() && endDate.date() < serverNow.date());
}

bool mayMoveExpired(bool anyLineExpired, bool takeOutPage, const std::function<bool()> &holdsRight,
                    const std::function<bool()> &anotherStaffConfirms)
{
    if (!anyLineExpired || !takeOutPage)
        return true;
    if (holdsRight && holdsRight())
        return true;
    return anotherStaffConfirms && anotherStaffConfirms();
}

LineShade lineShade(int goodsSign, const QDateTime &endDate, int alarmDays, const QDateTime &serverNow)
{
    switch (goodsSign) {
    case 1: return LineShade::TakenOut;
    case 2: return LineShade::Expired;
    case 3: return LineShade::Removed;
    case 0:
        // Example: with 3 alarm days and an end of the 10th at 12:00, the line turns NearEnd from
        // the 7th at 12:00.
        if (alarmDays > 0 && endDate.isValid() && endDate.addDays(-alarmDays) < serverNow)
            return LineShade::NearEnd;
        return LineShade::Bands;
    default: return LineShade::Bands;
    }
}

QColor shadeBackground(LineShade shade)
{
    // The colours are kept as $00BBGGRR in the settings; these are their RGB.
    switch (shade) {
    case LineShade::NearEnd: return QColor(0xF2, 0x48, 0x08);
    case LineShade::TakenOut: return QColor(0x54, 0xAC, 0x06);
    case LineShade::Expired: return QColor(0xCD, 0x09, 0xA1);
    case LineShade::Removed: return QColor(0x07, 0x79, 0xF9);
    case LineShade::Bands: break;
    }
    // Bands gives a default-constructed, invalid colour.
    return {};
}

QString memberCardRefusal(int memberPopReadCard, const QString &depositCard, const QString &swipedCard)
{
    if (memberPopReadCard != 1 || depositCard.trimmed().isEmpty())
        return {};
    if (swipedCard.trimmed().isEmpty())
        return QStringLiteral("会员卡号不能为空，请刷卡！");
    if (swipedCard.trimmed() != depositCard.trimmed())
        return QStringLiteral("会员卡号与寄存单关联的会员卡不符，请刷寄存单的会员卡！");
    return {};
}

} // namespace dc::deposit

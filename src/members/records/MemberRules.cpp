#include "members/records/MemberRules.h"

#include "database/engine/Sql.h"
#include "database/shared/TextParam.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>

#include <memory>

namespace dc::records {

std::optional<CardNumberRule> cardNumberRule(int cardToolId)
{
    switch (cardToolId) {
    case 3:
    case 4:
    case 16:
    case 18:
    case 19:
        return CardNumberRule{11, QStringLiteral("M1卡会员卡号不能超过11位")};
    case 17:
        return CardNumberRule{10, QStringLiteral("IC卡会员卡号不能超过10位")};
    case 0:
        return CardNumberRule{10, QStringLiteral("明华IC卡会员卡号不能超过10位")};
    default:
        return std::nullopt;
    }
}

std::optional<QString> cardNumberTooLong(int cardToolId, const QString &cardNumber)
{
    const auto rule = cardNumberRule(cardToolId);
    if (rule && cardNumber.trimmed().size() > rule->maxLength)
        return rule->message;
    return std::nullopt;
}

namespace {

// ICU counts Chinese years from 2637 BC; our lunar years carry the number of
// the Gregorian year they mostly fall in.
constexpr int kChineseEraOffset = 2637;

// Whether the day exists in the month, leap or not: the fields are set
// leniently and must read back unchanged.
bool lunarDayExists(icu::Calendar &cal, int year, int month, int day, bool leap)
{
    UErrorCode status = U_ZERO_ERROR;
    cal.clear();
    cal.set(UCAL_EXTENDED_YEAR, year + kChineseEraOffset);
    cal.set(UCAL_MONTH, month - 1);
    cal.set(UCAL_IS_LEAP_MONTH, leap ? 1 : 0);
    cal.set(UCAL_DATE, day);
    const UDate when = cal.getTime(status);
    if (U_FAILURE(status))
        return false;
    cal.setTime(when, status);
    return U_SUCCESS(status) && cal.get(UCAL_EXTENDED_YEAR, status) == year + kChineseEraOffset
        && cal.get(UCAL_MONTH, status) == month - 1 && cal.get(UCAL_IS_LEAP_MONTH, status) == (leap ? 1 : 0)
        && cal.get(UCAL_DATE, status) == day && U_SUCCESS(status);
}

} // namespace

bool isValidLunarDate(int year, int month, int day)
{
    if (month < 1 || month > 12 || day < 1 || day > 30)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> cal(
        icu::Calendar::createInstance(icu::Locale("zh_CN@calendar=chinese"), status));
    if (U_FAILURE(status) || !cal)
        return false;
    return lunarDayExists(*cal, year, month, day, false) || lunarDayExists(*cal, year, month, day, true);
}

QDateTime defaultValidity(const QDateTime &now, int value, int unit)
{
    switch (unit) {
    case 1: return now.addMonths(value);
    case 2: return now.addDays(value);
    default: return now.addYears(value);
    }
}

std::optional<SaveCheckFailure> checkMemberSave(const MemberFormValues &v, const QDateTime &todayStart,
                                                const std::function<bool()> &phoneReuseAllowed)
{
    using F = MemberField;
    auto fail = [](const QString &m, F f) { return std::optional<SaveCheckFailure>(SaveCheckFailure{m, f}); };
    if (v.editMode == 1) {
        if (v.memberCode.trimmed().isEmpty())
            return fail(QStringLiteral("会员编号不能为空,请重新输入!"), F::Code);
        if (v.cardNum.trimmed().isEmpty())
            return fail(QStringLiteral("会员卡号不能为空,请重新输入!"), F::CardNum);
    }
    if (const auto tooLong = cardNumberTooLong(v.cardToolId, v.cardNum))
        return fail(*tooLong, F::CardNum);
    if (v.name.trimmed().isEmpty())
        return fail(QStringLiteral("会员姓名不能为空,请重新输入!"), F::Name);
    if (v.status == 3)
        return fail(QStringLiteral("挂失请点击[挂失]按钮，谢谢！"), F::Status);
    if (v.confirmation.trimmed() != v.password.trimmed())
        return fail(QStringLiteral("确认密码,与原密码不一致,请重新输入确认密码！"), F::Confirmation);
    // The app gave no birthday the form could take: the date shown only
    // stands in for it, and the operator has to choose the day.
    if (v.birthUnknown)
        return fail(QStringLiteral("会员APP没有提供出生日期，请选择会员的出生日期!"), F::Birth);
    if (v.birth > todayStart)
        return fail(QStringLiteral("出生日期不能大于当前日期,请重新输入!"), F::Birth);
    if (v.calendar != 0 && v.calendar != 1)
        return fail(QStringLiteral("请指定出生日期的类型是公历或农历"), F::Calendar);
    if (v.calendar == 1 && !isValidLunarDate(v.birth.date().year(), v.birth.date().month(), v.birth.date().day()))
        return fail(QStringLiteral("指定的出生日期不是合法的农历日期"), F::Birth);
    if (v.gradeId < 0)
        return fail(QStringLiteral("会员等级不能为空,请重新输入!"), F::Grade);
    if (v.phone.trimmed().isEmpty())
        return fail(QStringLiteral("联系电话不能为空！"), F::Phone);
    if (v.phoneLockNum >= 1 && v.phone.trimmed().size() > v.phoneLockNum)
        return fail(QStringLiteral("联系电话位数已超过%1位,请重输！").arg(v.phoneLockNum), F::None);
    // The phone is looked up among the members before the member is written.
    if (const db::ProcResult unusable = db::checkOutsideText({{QStringLiteral("联系电话"), v.phone.trimmed(), 20}});
        !unusable.ok())
        return fail(unusable.ErrorMessage, F::Phone);
    if (!phoneReuseAllowed())
        return fail(QString(), F::Phone);
    if (v.cardToolId < 0)
        return fail(QStringLiteral("请选择卡具类型!"), F::CardTool);
    // Only a day before today's is refused: the clock reads whole seconds,
    // so a form opened in the day's first second proposes the day's start
    // itself, a valid-until of today.
    if (v.editMode == 0 && v.validUntil < todayStart)
        return fail(QStringLiteral("卡有效期不能小于当前时间！"), F::Validity);
    if (v.receiveSms < 0)
        return fail(QStringLiteral("请选择是否接收群发短信"), F::Sms);
    if (v.birthdayWishes < 0)
        return fail(QStringLiteral("请选择是否代发亲友生日祝福"), F::Wishes);
    return std::nullopt;
}

} // namespace dc::records

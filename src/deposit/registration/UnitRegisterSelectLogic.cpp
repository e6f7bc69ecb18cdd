/*
 * Widget-free helpers for the line dialog. Quantity editing is delegated to the shared number pad,
 * quantityKeyAccepted filters keys for the quantity edit, isQuantity tests the text, and check
 * returns the first refusal in a fixed order, which message turns into text.
 */
#include "deposit/registration/UnitRegisterSelectLogic.h"

#include "core/controls/NumberPad.h"

namespace dc::deposit::UnitRegisterSelect {

// The number pad of the shared controls follows the same rules.
QString withDigit(const QString &quantity, int digit)
{
    return TForm_Number::withDigit(quantity, digit);
}

QString withBackspace(const QString &quantity)
{
    return TForm_Number::withBackspace(quantity);
}

bool quantityKeyAccepted(int key)
{
    // Space is accepted along with digits, Backspace and Enter; every other key is refused.
    return (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Backspace || key == Qt::Key_Return
        || key == Qt::Key_Enter || key == Qt::Key_Space;
}

bool isQuantity(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Digits only after trimming, so "-1" or "+3" fail before any parsing.
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    bool ok = false;
    // Rules out zero such as "000", and digit strings too long for a long long, where ok is false.
    return t.toLongLong(&ok) > 0 && ok;
}

// In take-out mode (cabinet disabled) both the cabinet and the end-date rules are skipped, so an
// empty cabinet with a past date passes there.
Refusal check(const LineInput &line)
{
    if (!isQuantity(line.quantity))
        return Refusal::Quantity;
    if (line.cabinetEnabled && (line.cabinetValue.trimmed().isEmpty() || line.cabinetText.trimmed().isEmpty()))
        return Refusal::Cabinet;
    if (line.cabinetEnabled && line.endDate < line.today)
        return Refusal::EndDate;
    if (line.partBottle && line.detailType.trimmed().isEmpty())
        return Refusal::PartBottleType;
    return Refusal::None;
}

QString message(Refusal refusal)
{
    switch (refusal) {
    case Refusal::Quantity:
        return QStringLiteral("请选择数量");
    case Refusal::Cabinet:
        return QStringLiteral("存柜不存在,请从新录入");
    case Refusal::EndDate:
        return QStringLiteral("过期期限不可以小于当前时间");
    case Refusal::PartBottleType:
        return QStringLiteral("不存在非整瓶的寄存类型,请先到基础设置配置");
    case Refusal::None:
        // None has no message; an empty text is returned.
        break;
    }
    return {};
}

} // namespace dc::deposit::UnitRegisterSelect

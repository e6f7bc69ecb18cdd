#include "core/login/StaffCardLogin.h"

#include "core/login/LoginGlobals.h"
#include "core/login/Rights.h"
#include "core/SqlRoutines.h"
#include "database/shared/StaffStatements.h"

namespace dc {

TStaffCardLogin::Result TStaffCardLogin::attempt(const QString &cardNumber)
{
    // Nothing of an earlier login may survive a refused card.
    resetLoginGlobals();
    const QString number = cardNumber.trimmed();
    if (number.isEmpty())
        return Result::EmptyNumber;
    // A stopped staff member's card is refused like a card nobody holds,
    // as the password login refuses his number.
    QSqlQuery q = db::exec(
        acnRAZCharge(), db::staffInfoByCardSql(kLoginStaffColumns), {number});
    if (!q.next())
        return Result::UnknownCard;
    if (!HasPopedom(kProgramRight, q.value(0).toString()))
        return Result::NoRight;
    logInFromStaffRow(q);
    return Result::LoggedIn;
}

QString TStaffCardLogin::notice(Result result)
{
    switch (result) {
    case Result::UnknownCard:
        return QStringLiteral("无此卡号,请重新刷卡！");
    case Result::NoRight:
        return QStringLiteral("您无权使用该系统！");
    default:
        return {};
    }
}

} // namespace dc

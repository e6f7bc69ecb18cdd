/*
 * Checks a save request in a fixed order and returns the first refusal with the field it concerns,
 * or a default result with field None.
 */
#include "deposit/takeout/POPManageLogic.h"

#include "deposit/takeout/TakeOutRules.h"

namespace dc::deposit {

SaveRefusal popManageSaveRefusal(const POPManageSaveInput &in)
{
    if (in.chosenCount == 0)
        return {SaveField::List, in.listCaption + QStringLiteral("为空！")};
    if (in.dealerText.trimmed().isEmpty())
        return {SaveField::Dealer, QStringLiteral("经办人不可以为空")};
    if (in.serveManText.trimmed().isEmpty())
        return {SaveField::ServeMan, QStringLiteral("服务员不可以为空")};
    // A storage unit is required only when the save does not come from the take-out page.
    if (!in.takeOutPage && in.storageCode.trimmed().isEmpty())
        return {SaveField::Storage, QStringLiteral("入库仓库不能为空，请选择！")};
    if (in.takeOutPage) {
        // The member card check runs only on the take-out page; an empty message from
        // memberCardRefusal lets the save go on.
        const QString refusal = memberCardRefusal(in.memberPopReadCard, in.depositCard, in.swipedCard);
        if (!refusal.isEmpty())
            return {SaveField::MemberCard, refusal};
    }
    return {};
}

} // namespace dc::deposit

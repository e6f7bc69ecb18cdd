#include "deposit/takeout/POPManageLogic.h"

#include "deposit/takeout/TakeOutRules.h"
#include "deposit/takeout/PopQueries.h"

namespace dc::deposit {

db::BoundSql popManageSearchSql(const POPManageFilter &f)
{
    db::requireOutsideText(depositorSearchTexts(f.clientName, f.phone));
    db::BoundSql s{QStringLiteral("SELECT * FROM BL_V_CanPOPCabinetBill WHERE 1=1"), {}};
    const auto add = [&s](const QString &condition, const QVariant &value) { addCondition(s, condition, value); };
    if (!f.depositId.trimmed().isEmpty())
        add(QStringLiteral(" AND ConsignationID = ?"), f.depositId.trimmed().toInt());
    if (!f.dealWithPerson.trimmed().isEmpty())
        add(QStringLiteral(" AND DealWithPerson = ?"), f.dealWithPerson.trimmed());
    if (!f.serveMan.trimmed().isEmpty())
        add(QStringLiteral(" AND ServeManID = ?"), f.serveMan.trimmed());
    if (!f.sellManager.trimmed().isEmpty())
        add(QStringLiteral(" AND SellManagerID = ?"), f.sellManager.trimmed());
    if (f.goodsSign >= 0)
        add(QStringLiteral(" AND ConsignationID IN (SELECT ConsignationID FROM BL_TBL_Consignation_Detail "
                           "WHERE GoodsSign = ?)"),
            f.goodsSign);
    addDepositorConditions(s, f.clientName, f.phone, f.source);
    s.sql += QStringLiteral(" ORDER BY ConsignationID DESC");
    return s;
}

SaveRefusal popManageSaveRefusal(const POPManageSaveInput &in)
{
    if (in.chosenCount == 0)
        return {SaveField::List, in.listCaption + QStringLiteral("为空！")};
    if (in.dealerText.trimmed().isEmpty())
        return {SaveField::Dealer, QStringLiteral("经办人不可以为空")};
    if (in.serveManText.trimmed().isEmpty())
        return {SaveField::ServeMan, QStringLiteral("服务员不可以为空")};
    if (!in.takeOutPage && in.storageCode.trimmed().isEmpty())
        return {SaveField::Storage, QStringLiteral("入库仓库不能为空，请选择！")};
    if (in.takeOutPage) {
        const QString refusal = memberCardRefusal(in.memberPopReadCard, in.depositCard, in.swipedCard);
        if (!refusal.isEmpty())
            return {SaveField::MemberCard, refusal};
    }
    return {};
}

} // namespace dc::deposit

#include "deposit/takeout/QuickPOPLogic.h"

#include "deposit/takeout/PopQueries.h"

namespace dc::deposit {

namespace {

bool isSet(const QString &code)
{
    return !code.trimmed().isEmpty() && code != QStringLiteral("全部");
}

} // namespace

db::BoundSql quickPopLinesSql(const QuickPOPFilter &f)
{
    db::requireOutsideText(depositorSearchTexts(f.clientName, f.phone));
    db::BoundSql s{QStringLiteral("SELECT * FROM BL_V_DrawInfo WHERE 1=1"), {}};
    const auto add = [&s](const QString &condition, const QVariant &value) { addCondition(s, condition, value); };
    if (isSet(f.areaId))
        add(QStringLiteral(" AND AreaID = ?"), f.areaId.toInt());
    if (isSet(f.cabinetId))
        add(QStringLiteral(" AND CabinetID = ?"), f.cabinetId.toInt());
    if (isSet(f.depositId))
        add(QStringLiteral(" AND ConsignationID = ?"), f.depositId.toInt());
    if (isSet(f.dealWithPerson))
        add(QStringLiteral(" AND DealWithPerson = ?"), f.dealWithPerson.trimmed());
    if (isSet(f.serveMan))
        add(QStringLiteral(" AND ServeManID = ?"), f.serveMan.trimmed());
    if (f.goodsSign >= 0)
        add(QStringLiteral(" AND GoodsSign = ?"), f.goodsSign);
    addDepositorConditions(s, f.clientName, f.phone, f.source);
    s.sql += QStringLiteral(" ORDER BY ConsignationVoucher, ConsignationDetailID");
    return s;
}

db::BoundSql cabinetsOfAreaSql(const QString &areaId)
{
    if (!isSet(areaId))
        return {QStringLiteral("SELECT CabinetID, CabinetName FROM BL_V_Cabinet WHERE CabineSign = 0 ORDER BY CabinetName"), {}};
    return {QStringLiteral("SELECT CabinetID, CabinetName FROM BL_V_Cabinet WHERE CabineSign = 0 AND AreaID = ? "
                           "ORDER BY CabinetName"),
            {areaId.toInt()}};
}

QString quickPopRefusal(int chosenCount, const QString &dealerText, const QString &serveManText)
{
    if (chosenCount == 0)
        return QStringLiteral("没有要支取的物品！");
    if (dealerText.trimmed().isEmpty())
        return QStringLiteral("请选择要支取经办人！");
    if (serveManText.trimmed().isEmpty())
        return QStringLiteral("请选择要支取服务员！");
    return {};
}

} // namespace dc::deposit

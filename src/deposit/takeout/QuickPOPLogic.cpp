/*
 * Gives the quick take-out's first refusal, checking the chosen count, then the dealer, then the
 * server (whitespace counts as blank); empty means go on.
 */
#include "deposit/takeout/QuickPOPLogic.h"

namespace dc::deposit {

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

/*
 * Logs the failed statement with the database's error, then shows the operator a fixed message.
 */
#include "members/cardsale/CardSaleFailure.h"

#include "core/ErrorLog.h"
#include "core/MessageBox.h"

namespace dc::members {

void reportCardSaleFailure(const db::SqlFailure &failure, const QString &source)
{
    WriteErrorLog(failure.statement(), source, failure.databaseError());
    ShowMsg(QStringLiteral("数据库操作失败，请稍后重试！详细信息已记入错误日志。"), 1);
}

} // namespace dc::members

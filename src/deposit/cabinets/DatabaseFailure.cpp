#include "deposit/cabinets/DatabaseFailure.h"

#include "core/ErrorLog.h"
#include "core/MessageBox.h"

namespace dc::deposit {

void showRefusal(const db::ProcResult &result, const QString &source)
{
    if (!isDatabaseFailure(result)) {
        ShowMsg(result.ErrorMessage, 1);
        return;
    }
    // A save that could not be made says so in the house's words.
    WriteErrorLog(result.failedStatement, source, result.ErrorMessage);
    ShowMsg(QStringLiteral("数据库操作失败，请稍后重试！详细信息已记入错误日志。"), 1);
}

} // namespace dc::deposit

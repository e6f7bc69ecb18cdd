#include "core/failures/DatabaseFailure.h"

#include "core/failures/ErrorLog.h"
#include "core/MessageBox.h"

namespace dc {

void ReportSaveFailure(const db::SqlFailure &failure, const QString &source)
{
    ReportDatabaseFailure(failure, source);
}

void showRefusal(const db::ProcResult &result, const QString &source)
{
    if (!isDatabaseFailure(result)) {
        ShowMsg(result.ErrorMessage, 1);
        return;
    }
    WriteErrorLog(result.failedStatement, source, result.logText());
    ShowMsg(QStringLiteral("数据库操作失败，请稍后重试！详细信息已记入错误日志。"), 1);
}

} // namespace dc

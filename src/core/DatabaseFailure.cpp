/*
 * Reports failed database work by logging it and asking the user to retry; a refusal that is not a
 * database failure just shows its own message.
 */
#include "core/DatabaseFailure.h"

#include "core/ErrorLog.h"
#include "core/MessageBox.h"

namespace dc {

namespace {

void reportSave(const QString &statement, const QString &source, const QString &databaseText)
{
    WriteErrorLog(statement, source, databaseText);
    ShowMsg(QStringLiteral("数据库操作失败，请稍后重试！详细信息已记入错误日志。"), 1);
}

} // namespace

void ReportSaveFailure(const db::SqlFailure &failure, const QString &source)
{
    reportSave(failure.statement(), source, failure.databaseError());
}

void showRefusal(const db::ProcResult &result, const QString &source)
{
    // A refusal from the business rules is shown as it stands and not logged.
    if (!isDatabaseFailure(result)) {
        ShowMsg(result.ErrorMessage, 1);
        return;
    }
    reportSave(result.failedStatement, source, result.logText());
}

} // namespace dc

/*
 * Reports database failures and procedure refusals to the operator. The statement and the
 * database's text are logged, while the operator sees a general message.
 */
#include "deposit/cabinets/DatabaseFailure.h"

#include "core/ErrorLog.h"
#include "core/MessageBox.h"

namespace dc::deposit {

namespace {

const QString kDatabaseFailed = QStringLiteral("数据库操作失败，请稍后重试！详细信息已记入错误日志。");

} // namespace

void reportDatabaseFailure(const db::SqlFailure &failure, const QString &source)
{
    WriteErrorLog(failure.statement(), source, failure.databaseError());
    ShowMsg(kDatabaseFailed, 1);
}

void showRefusal(const db::ProcResult &result, const QString &source)
{
    // A rule's refusal shows the procedure's own message and writes no log entry.
    if (!isDatabaseFailure(result)) {
        ShowMsg(result.ErrorMessage, 1);
        return;
    }
    WriteErrorLog(result.failedStatement, source, result.ErrorMessage);
    ShowMsg(kDatabaseFailed, 1);
}

} // namespace dc::deposit

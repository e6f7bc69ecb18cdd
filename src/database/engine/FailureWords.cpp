/*
 * Turns a failed statement into the text the operator reads. failureKind sorts a SqlFailure by
 * testing connection loss, then contention, then a UNIQUE refusal, and failureWords gives one
 * fixed wording per kind. failureMessage puts a common lead-in before those words, except for a
 * failure isSchemaChange accepts, which shows the failure's own database text.
 */
#include "database/engine/FailureWords.h"

#include "database/engine/SchemaGuard.h"

namespace dc::db {

// The tests run in this order, so a failure that is both a connection loss and contention counts
// as Unreachable.
FailureKind failureKind(const SqlFailure &failure)
{
    if (failure.isConnectionLoss())
        return FailureKind::Unreachable;
    if (failure.isContention())
        return FailureKind::Contended;
    if (failure.isUniqueViolation())
        return FailureKind::Exists;
    return FailureKind::Other;
}

QString failureWords(FailureKind kind)
{
    switch (kind) {
    case FailureKind::Unreachable:
        return QStringLiteral("无法连接数据库，请检查网络和数据库服务器后重试。");
    case FailureKind::Contended:
        return QStringLiteral("数据正被其他工作站使用，请稍后重试。");
    case FailureKind::Exists:
        return QStringLiteral("该记录已存在，请刷新后重试。");
    case FailureKind::Other:
        break;
    }
    return QStringLiteral("详细信息已记入错误日志。");
}

QString failureMessage(FailureKind kind)
{
    return QStringLiteral("数据库操作失败：") + failureWords(kind);
}

} // namespace dc::db

namespace dc::db {

QString failureMessage(const SqlFailure &failure)
{
    return isSchemaChange(failure) ? failure.databaseError() : failureMessage(failureKind(failure));
}

} // namespace dc::db

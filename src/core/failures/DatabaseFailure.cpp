#include "core/failures/DatabaseFailure.h"

#include "core/failures/ErrorLog.h"
#include "core/MessageBox.h"
#include "database/engine/SchemaGuard.h"

namespace dc {

void showRefusal(const db::ProcResult &result, const QString &source)
{
    if (isDatabaseFailure(result) && db::isSchemaChange(result.asFailure())) {
        ReportDatabaseFailure(result.asFailure(), source);
        return;
    }
    if (isDatabaseFailure(result))
        WriteErrorLog(result.failedStatement, source, result.logText());
    ShowMsg(result.ErrorMessage, 1);
}

bool searchable(const QList<db::OutsideText> &texts)
{
    const db::ProcResult refused = db::checkOutsideText(texts);
    if (refused.ok())
        return true;
    showRefusal(refused, QString()); // a rule's refusal: nothing to log
    return false;
}

} // namespace dc

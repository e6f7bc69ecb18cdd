/*
 * Shows why a procedure refused and guards searches. A rule's refusal shows its own message, and
 * other database failures are logged first. A changed schema goes to ReportDatabaseFailure.
 */
#include "core/failures/DatabaseFailure.h"

#include "core/failures/ErrorLog.h"
#include "core/MessageBox.h"
#include "database/engine/SchemaGuard.h"

namespace dc {

void showRefusal(const db::ProcResult &result, const QString &source, const QString &leadIn)
{
    if (!isDatabaseFailure(result)) {
        ShowMsg(result.ErrorMessage, 1);
        return;
    }
    const db::SqlFailure failure = result.asFailure();
    if (db::isSchemaChange(failure)) {
        ReportDatabaseFailure(failure, source);
        return;
    }
    WriteErrorLog(result.failedStatement, source, result.logText());
    // Without a lead-in, the result's own message is shown, since it already gives the wording for
    // the failure's kind.
    ShowMsg(leadIn.isEmpty() ? result.ErrorMessage : DatabaseFailureMessage(failure, leadIn), 1);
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

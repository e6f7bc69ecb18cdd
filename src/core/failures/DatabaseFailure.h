#pragma once

#include "core/failures/DatabaseGuard.h"
#include "database/engine/Procedure.h"
#include "database/engine/Sql.h"
#include "database/shared/TextParam.h"

#include <QString>

namespace dc {

// True when a procedure's result is a failure of the database rather than
// a refusal by one of its rules.
inline bool isDatabaseFailure(const db::ProcResult &result)
{
    return !result.ok() && (result.ErrorCode == -1 || !result.failedStatement.isEmpty());
}

// Shows why a procedure refused: its own message for a rule; for a failure
// of the database (ErrorCode -1) its message, which is the wording for the
// failure's kind, after a log entry under `source` (led by `leadIn`, the
// window's own words, when it gives them, as GuardDatabase does). A schema
// that is no longer the program's ends the program, as everywhere else.
void showRefusal(const db::ProcResult &result, const QString &source, const QString &leadIn = {});

// The edge of a search: true when every text typed or read may be searched
// for; otherwise shows the refusal naming the field (see checkOutsideText)
// and answers false, before any statement runs.
bool searchable(const QList<db::OutsideText> &texts);

} // namespace dc

#pragma once

#include "database/engine/Procedure.h"

#include <QSqlDatabase>
#include <QString>

namespace dc::db {

// A member read that the deposit registration asks (it proposes the member a
// guest's phone belongs to), so it sits outside the member area.
// Members whose phone is `phone` (exactly) among the active ones (Status 0),
// lowest MemberID first: rows MemberID, CardNum, CustomerName. A blank phone
// finds nobody; a phone no member's column can hold is refused (ErrorCode 1).
ProcResult BL_HV_GetMemberInfoByTelphone(const QSqlDatabase &db, const QString &phone);

} // namespace dc::db

/*
 * Finds active members by exact phone: the phone is trimmed, checked at the outside-text edge,
 * then read under guardedRead.
 */
#include "database/shared/MemberByPhone.h"

#include "database/engine/GuardedRead.h"
#include "database/shared/TextParam.h"

namespace dc::db {

ProcResult BL_HV_GetMemberInfoByTelphone(const QSqlDatabase &db, const QString &phone)
{
    const QString p = phone.trimmed();
    // A blank phone returns an ok result with no rows and runs no query.
    if (p.isEmpty())
        return {};
    // The trimmed phone is checked and bound, so surrounding spaces never cause a refusal or a
    // miss.
    if (ProcResult r = checkOutsideText({{QStringLiteral("联系电话"), p, 20}}); !r.ok())
        return r;
    return guardedRead(QStringLiteral("BL_HV_GetMemberInfoByTelphone"), [&] {
        QSqlQuery q = exec(db,
                           QStringLiteral("SELECT MemberID, CardNum, CustomerName FROM RAZ_TBL_Customer "
                                          "WHERE RelationPhone = ? AND Status = 0 ORDER BY MemberID"),
                           {p});
        ProcResult r;
        r.rows = readAll(q);
        return r;
    });
}

} // namespace dc::db

#include "database/shared/MemberByPhone.h"

namespace dc::db {

ProcResult BL_HV_GetMemberInfoByTelphone(const QSqlDatabase &db, const QString &phone)
{
    const QString p = phone.trimmed();
    ProcResult r;
    if (p.isEmpty())
        return r;
    try {
        QSqlQuery q = exec(db,
                           QStringLiteral("SELECT MemberID, CardNum, CustomerName FROM RAZ_TBL_Customer "
                                          "WHERE RelationPhone = ? AND Status = 0 ORDER BY MemberID"),
                           {p});
        r.rows = readAll(q);
    } catch (const SqlFailure &f) {
        r = databaseFailure(f, QStringLiteral("BL_HV_GetMemberInfoByTelphone"));
    }
    return r;
}

} // namespace dc::db

/*
 * Turns a staff number from the fingerprint reader into a login: it checks the program right,
 * reads the staff row and fills the login globals from it.
 */
#include "core/login/FingerprintLogin.h"

#include "core/login/LoginGlobals.h"
#include "core/login/Rights.h"
#include "core/SqlRoutines.h"
#include "database/shared/StaffStatements.h"

namespace dc {

bool FingerprintLogin(const QString &staffId, QString *refusal)
{
    // An empty number returns false and leaves refusal untouched, so the caller shows nothing.
    if (staffId.isEmpty())
        return false;
    if (!HasPopedom(kProgramRight, staffId)) {
        *refusal = QStringLiteral("您无权使用该系统！");
        return false;
    }
    QSqlQuery q = db::exec(acnRAZCharge(), db::staffInfoByIdSql(kLoginStaffColumns), {staffId});
    if (!q.next()) {
        *refusal = QStringLiteral("无此人员信息！");
        return false;
    }
    // Nothing of the previous staff member carries over.
    logInFromStaffRow(q);
    return true;
}

} // namespace dc

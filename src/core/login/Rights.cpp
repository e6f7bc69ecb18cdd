#include "core/login/Rights.h"

#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/services/CardService.h"

namespace dc {

bool HasPopedom(int right, const QString &staffId)
{
    return GetSQLInt(QStringLiteral("SELECT 1 FROM RAZ_TBL_STAFF a JOIN RAZ_TBL_GroupPopedomRef b"
                                    " ON a.PopedomGroup = b.GroupID WHERE a.StaffID = ? AND b.PopedomID = ?"),
                     {staffId, right})
        == 1;
}

bool GetPopedomCount(int right)
{
    if (CurrentStaffID.isEmpty())
        return false;
    return GetSQLInt(QStringLiteral("SELECT COUNT(1) AS CNT FROM RAZ_TBL_GroupPopedomRef a, RAZ_TBL_STAFF b"
                                    " WHERE a.GroupID = b.PopedomGroup AND b.StaffID = ? AND a.PopedomID = ?"),
                     {CurrentStaffID, right})
        > 0;
}

BoundSql GetStaffPopedomSQL()
{
    return {QStringLiteral("SELECT s.StaffID, gpr.GroupID, gpr.PopedomID FROM RAZ_TBL_STAFF s, RAZ_TBL_GroupPopedomRef gpr"
                           " WHERE s.PopedomGroup = gpr.GroupID AND s.StaffID = ?"),
            {CurrentStaffID}};
}

bool CheckCashier(const QString &staffId)
{
    const QVariant sign = db::scalar(acnRAZCharge(),
                                     QStringLiteral("SELECT chargePersonSign FROM BL_V_StaffInfo WHERE StaffID = ?"),
                                     {staffId});
    if (!sign.isNull() && sign.toInt() != 0)
        return true;
    ShowMsg(QStringLiteral("该操作员不是收银员!不能进行此操作!请找管理员联系!"), 1);
    return false;
}

bool RequirePopedom(int right)
{
    QString staffId;
    QString staffName;
    services::cards().IdentifyStaff(staffId, staffName);
    if (staffId.isEmpty())
        return false;
    if (HasPopedom(right, staffId))
        return true;
    const QString rightName =
        GetSQLString(QStringLiteral("SELECT PopedomName FROM BL_TBL_Popedom WHERE PopedomID = ?"), {right});
    ShowMsg(QStringLiteral("[") + staffName + QStringLiteral("]没有[") + rightName + QStringLiteral("]权限。"), 1);
    return false;
}

} // namespace dc

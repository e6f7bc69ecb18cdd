/*
 * Answers right questions with single-value queries: for a given staff id, for the logged-in staff
 * member taken from the login globals, or for a second staff member found through the card
 * service. The cashier and authorisation checks tell the operator when they refuse.
 */
#include "core/login/Rights.h"

#include "core/failures/DatabaseGuard.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/services/CardService.h"
#include "database/shared/StaffStatements.h"

namespace dc {

bool HasPopedom(int right, const QString &staffId)
{
    // Only a result of exactly 1 means the right is held.
    return GetSQLInt(db::staffHoldsRightSql(), {staffId, right})
        == 1;
}

bool GetPopedomCount(int right)
{
    // With nobody logged in there is no right, and no query runs.
    if (CurrentStaffID.isEmpty())
        return false;
    return GetSQLInt(db::staffRightCountSql(), {CurrentStaffID, right})
        > 0;
}

BoundSql GetStaffPopedomSQL()
{
    return {db::staffRightsSql(), {CurrentStaffID}};
}

bool CheckCashier(const QString &staffId)
{
    const QVariant sign = db::scalar(acnRAZCharge(), db::staffCashierSignSql(), {staffId});
    // A null or zero sign means the staff member is not a cashier.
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
        GetSQLString(db::rightNameSql(), {right});
    ShowMsg(QStringLiteral("[") + staffName + QStringLiteral("]没有[") + rightName + QStringLiteral("]权限。"), 1);
    return false;
}

namespace {
constexpr int kColumnChooserRight = 2810;
} // namespace

bool HoldsColumnChooserRight()
{
    bool held = false;
    GuardDatabaseQuietly(QStringLiteral("TFRm_DBGridEhTitleSelect"),
                         [&] { held = GetPopedomCount(kColumnChooserRight); });
    return held;
}

GridOperator LoggedInGridOperator()
{
    // Any nonzero login flag enables export or printing.
    return {CurrentStaffID, CurrentStaffName, StaffToExcel != 0, StaffPrintReport != 0};
}

} // namespace dc

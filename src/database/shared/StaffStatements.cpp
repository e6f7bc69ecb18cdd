/*
 * Returns fixed SQL texts for staff logins, rights, passwords and login locks; nothing here runs a
 * statement. The lock statements form a sequence: create the row, count a failure, read the
 * counts, start a lock once the limit is reached, or delete the row.
 */
#include "database/shared/StaffStatements.h"

namespace dc::db {

QString loginLockUntilSql()
{
    return QStringLiteral("SELECT LockedUntilMs FROM BL_TBL_LoginLock WHERE StaffCode = ?");
}

QString loginLockCreateSql()
{
    // ON CONFLICT DO NOTHING lets the create run before every failure count without a prior check;
    // a staff number that already has a row keeps its counts.
    return QStringLiteral("INSERT INTO BL_TBL_LoginLock (StaffCode) VALUES (?) ON CONFLICT (StaffCode) DO NOTHING");
}

QString loginLockCountFailureSql()
{
    return QStringLiteral("UPDATE BL_TBL_LoginLock SET Failures = Failures + 1 WHERE StaffCode = ?");
}

QString loginLockCountsSql()
{
    return QStringLiteral("SELECT Failures, Rounds FROM BL_TBL_LoginLock WHERE StaffCode = ?");
}

QString loginLockStartSql()
{
    // Binds the lock end, the staff number and the limit, in that order. Below the limit no row
    // matches and nothing changes. With a limit of 5 and 5 failures, Failures returns to 0, Rounds
    // grows by one and LockedUntilMs is set.
    return QStringLiteral("UPDATE BL_TBL_LoginLock SET Failures = 0, Rounds = Rounds + 1, LockedUntilMs = ? "
                          "WHERE StaffCode = ? AND Failures >= ?");
}

QString loginLockClearSql()
{
    // Deleting the row drops failures, rounds and lock together; a later create starts the row
    // again from its column defaults.
    return QStringLiteral("DELETE FROM BL_TBL_LoginLock WHERE StaffCode = ?");
}

QString staffPasswordByCodeSql()
{
    // The inner join with BL_TBL_Staff_Add means a staff member with no row there is never found,
    // whatever StaffStatus would say.
    return QStringLiteral("SELECT a.StaffID, a.Psw FROM RAZ_TBL_STAFF a JOIN BL_TBL_Staff_Add c ON c.StaffID = a.StaffID"
                          " WHERE c.StaffStatus = 0 AND a.StaffCode = ?");
}

QString staffPasswordUpdateSql()
{
    return QStringLiteral("UPDATE RAZ_TBL_STAFF SET Psw = ? WHERE StaffID = ?");
}

QString staffHoldsRightSql()
{
    return QStringLiteral("SELECT 1 FROM RAZ_TBL_STAFF a JOIN RAZ_TBL_GroupPopedomRef b"
                          " ON a.PopedomGroup = b.GroupID WHERE a.StaffID = ? AND b.PopedomID = ?");
}

QString staffRightCountSql()
{
    // Unlike staffHoldsRightSql, this always yields one row, so a missing right reads as CNT 0
    // rather than as no row.
    return QStringLiteral("SELECT COUNT(1) AS CNT FROM RAZ_TBL_GroupPopedomRef a, RAZ_TBL_STAFF b"
                          " WHERE a.GroupID = b.PopedomGroup AND b.StaffID = ? AND a.PopedomID = ?");
}

QString staffRightsSql()
{
    return QStringLiteral("SELECT s.StaffID, gpr.GroupID, gpr.PopedomID FROM RAZ_TBL_STAFF s, RAZ_TBL_GroupPopedomRef gpr"
                          " WHERE s.PopedomGroup = gpr.GroupID AND s.StaffID = ?");
}

QString staffCashierSignSql()
{
    return QStringLiteral("SELECT chargePersonSign FROM BL_V_StaffInfo WHERE StaffID = ?");
}

QString rightNameSql()
{
    return QStringLiteral("SELECT PopedomName FROM BL_TBL_Popedom WHERE PopedomID = ?");
}

QString staffLoginByCodeSql()
{
    return QStringLiteral("SELECT a.StaffID, a.StaffName, a.Psw, c.AvoidPopedom, c.AdjustPopedom, c.ToExcel, c.PrintReport"
                          " FROM RAZ_TBL_STAFF a JOIN BL_TBL_Staff_Add c ON c.StaffID = a.StaffID"
                          " WHERE c.StaffStatus = 0 AND a.StaffCode = ?");
}

QString staffInfoByCardSql(const QString &columns)
{
    // The caller's column list is spliced in as text and only the card is bound. Unlike
    // staffInfoByIdSql, this one also requires StaffStatus 0.
    return QStringLiteral("SELECT %1 FROM BL_V_StaffInfo WHERE StaffCard = ? AND StaffStatus = 0").arg(columns);
}

QString staffInfoByIdSql(const QString &columns)
{
    return QStringLiteral("SELECT %1 FROM BL_V_StaffInfo WHERE StaffID = ?").arg(columns);
}

} // namespace dc::db

#pragma once

#include <QString>

// The statements of the staff's logins, rights, passwords and login locks.
// Every value is bound by the caller (`?`, in the order the text names them).
namespace dc::db {

// The end of a staff number's login lock, in ms since the epoch.
QString loginLockUntilSql();
// A staff number's lock record, unless it has one.
QString loginLockCreateSql();
// One more failed login of a staff number.
QString loginLockCountFailureSql();
// A staff number's failed logins and lock rounds.
QString loginLockCountsSql();
// Locks a staff number until a moment, once its failures reach the limit.
QString loginLockStartSql();
// Forgets a staff number's failures and lock.
QString loginLockClearSql();
// An active staff member's id and stored password by staff number.
QString staffPasswordByCodeSql();
// Stores a staff member's new password.
QString staffPasswordUpdateSql();
// 1 when a staff member's group holds a right.
QString staffHoldsRightSql();
// How often a staff member's group holds a right.
QString staffRightCountSql();
// Every right of a staff member: StaffID, GroupID, PopedomID.
QString staffRightsSql();
// A staff member's cashier sign.
QString staffCashierSignSql();
// A right's name.
QString rightNameSql();
// An active staff member's login row by staff number.
QString staffLoginByCodeSql();
// The `columns` of an active staff member by staff card.
QString staffInfoByCardSql(const QString &columns);
// The `columns` of a staff member by id.
QString staffInfoByIdSql(const QString &columns);

} // namespace dc::db

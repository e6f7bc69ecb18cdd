#pragma once

#include "database/engine/Sql.h"
#include "database/demo/Demo.h"

// Staff of the login and rights tests: group "A" may use the program and
// register deposits, group "B" holds no program right.
namespace dc::test {

inline void addTestStaff(const QSqlDatabase &db, const QString &code, const QString &password, const QString &group,
                         int status = 0, bool cashier = false)
{
    db::demo::StaffRow row;
    row.staffId = QStringLiteral("9") + code;
    row.staffCode = code;
    row.staffName = QStringLiteral("员工") + code;
    row.group = group;
    row.password = password;
    row.status = status;
    row.cashier = cashier;
    db::demo::addStaffMember(db, row);
}

inline void addTestRights(const QSqlDatabase &db)
{
    for (int right : {12, 1201})
        db::exec(db, QStringLiteral("INSERT INTO RAZ_TBL_GroupPopedomRef (GroupID, PopedomID) VALUES ('A', ?)"), {right});
    db::exec(db, QStringLiteral("INSERT INTO RAZ_TBL_GroupPopedomRef (GroupID, PopedomID) VALUES ('B', 1201)"));
}

} // namespace dc::test

#pragma once

#include "database/engine/Sql.h"
#include "database/demo/Demo.h"

// Staff of the identity tests: 0101 (group A, every flag, card C0101),
// 0102 (group B, no flag), 0103 (stopped), 0104 (removed). Group A holds
// right 1201. Every password is "pw" + the staff number.
namespace dc::test {

inline void addIdentityStaff(const QSqlDatabase &db)
{
    struct Row { const char *code; const char *group; int status; bool flags; };
    const Row rows[] = {{"0101", "A", 0, true}, {"0102", "B", 0, false}, {"0103", "A", 1, true}, {"0104", "A", 2, true}};
    for (const Row &r : rows) {
        db::demo::StaffRow row;
        row.staffCode = QString::fromLatin1(r.code);
        row.staffId = QStringLiteral("9") + row.staffCode;
        row.staffName = QStringLiteral("员工") + row.staffCode;
        row.group = QString::fromLatin1(r.group);
        row.password = QStringLiteral("pw") + row.staffCode;
        row.status = r.status;
        row.allFlags = r.flags;
        db::demo::addStaffMember(db, row);
        db::exec(db, QStringLiteral("UPDATE RAZ_TBL_STAFF SET StaffCard = ? WHERE StaffID = ?"),
                 {QStringLiteral("C") + row.staffCode, row.staffId});
    }
    db::exec(db, QStringLiteral("INSERT INTO RAZ_TBL_GroupPopedomRef (GroupID, PopedomID) VALUES ('A', 1201)"));
}

} // namespace dc::test

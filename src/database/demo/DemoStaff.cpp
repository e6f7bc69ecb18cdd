/*
 * Creates the demo staff. Clerk group 02 first receives its rights. Then each entry of kStaff
 * becomes a StaffRow with a freshly generated password and goes through addStaffMember, which
 * writes the staff row and its extra-rights row. The passwords are printed to `out` at this point,
 * because the staff table receives platform::hashPassword's result rather than the text itself.
 */
#include "database/demo/Demo.h"

#include "database/engine/Sql.h"
#include "platform/Secrets.h"

#include <QRandomGenerator>

namespace dc::db::demo {

namespace {

// Twelve characters from an alphabet without look-alikes (0/O, 1/l/I).
QString generatePassword()
{
    // The alphabet holds 23 lowercase letters, 24 uppercase letters and 8 digits, 55 symbols in
    // all, so each password is one of 55^12 strings.
    static const QString alphabet = QStringLiteral("abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString pw;
    // bounded(size) yields an index from 0 to size-1, drawn from the system generator.
    for (int i = 0; i < 12; ++i)
        pw += alphabet.at(QRandomGenerator::system()->bounded(alphabet.size()));
    return pw;
}

// One demo employee as literals. A non-zero chargePerson makes the person a cashier, and a
// non-zero flags grants every flag the staff table tracks.
struct DemoStaffMember {
    const char *id;
    const char *code;
    const char *name;
    const char *spell;
    const char *group;
    int status;
    int chargePerson;
    int flags; // AvoidPopedom, AdjustPopedom, ToExcel, PrintReport, BrushCardPopedom
};

// Staff 1003 has status 1, which the listing below prints as inactive.
const DemoStaffMember kStaff[] = {
    {"1001", "1001", "王经理", "WJL", "01", 0, 1, 1},
    {"1002", "1002", "李收银", "LSY", "02", 0, 1, 0},
    {"1003", "1003", "赵离职", "ZLZ", "02", 1, 0, 0},
};

} // namespace

void addStaffMember(const QSqlDatabase &db, const StaffRow &staff)
{
    // The password is trimmed before hashing, so leading or trailing blanks never become part of
    // the stored hash.
    exec(db, QStringLiteral("INSERT INTO RAZ_TBL_STAFF (StaffID, StaffCode, StaffName, StaffSpellCode, Psw,"
                            " PopedomGroup, chargePersonSign) VALUES (?, ?, ?, ?, ?, ?, ?)"),
         {staff.staffId, staff.staffCode, staff.staffName, staff.spellCode, platform::hashPassword(staff.password.trimmed()),
          staff.group, staff.cashier ? 1 : 0});
    // The one flag covers AvoidPopedom, AdjustPopedom and BrushCardPopedom. ToExcel and
    // PrintReport are always 1, whatever allFlags says.
    const int flag = staff.allFlags ? 1 : 0;
    exec(db, QStringLiteral("INSERT INTO BL_TBL_Staff_Add (StaffID, StaffStatus, AvoidPopedom, AdjustPopedom,"
                            " ToExcel, PrintReport, BrushCardPopedom) VALUES (?, ?, ?, ?, ?, ?, ?)"),
         {staff.staffId, staff.status, flag, flag, 1, 1, flag});
}

void loadStaffDemo(const QSqlDatabase &db, QTextStream &out)
{
    // The rights catalogue and the manager group 01 come with the schema.
    // The clerk's group: the program, registering, taking out and searching.
    for (int right : {12, 1201, 1202, 1203, 1207})
        exec(db, QStringLiteral("INSERT INTO RAZ_TBL_GroupPopedomRef (GroupID, PopedomID) VALUES ('02', ?)"), {right});

    // Each line lists staff code, password and name, with ", inactive" added for any status other
    // than 0.
    out << "demo staff (number / password):\n";
    for (const DemoStaffMember &m : kStaff) {
        StaffRow row;
        row.staffId = QString::fromUtf8(m.id);
        row.staffCode = QString::fromUtf8(m.code);
        row.staffName = QString::fromUtf8(m.name);
        row.spellCode = QString::fromUtf8(m.spell);
        row.group = QString::fromUtf8(m.group);
        row.password = generatePassword();
        row.status = m.status;
        row.cashier = m.chargePerson != 0;
        row.allFlags = m.flags != 0;
        addStaffMember(db, row);
        out << "  " << row.staffCode << "  " << row.password << "  " << row.staffName << " (group " << row.group
            << (m.status == 0 ? QString() : QStringLiteral(", inactive")) << ")\n";
    }
}

} // namespace dc::db::demo

/*
 * Adds a card seller as a staff row plus a BL_TBL_Staff_Add row in one transaction, and queues
 * staff changes in BL_TBL_StaffSynchro. BL_HV_Staff checks the input first, then checks the name
 * and code inside runProcedure. When the code is refused, nextStaffCode is read after that
 * transaction has ended and is offered both as an output and in the message.
 */
#include "database/members/cardsale/SellerStaff.h"

#include "database/engine/Dialect.h"
#include "database/shared/TextParam.h"

namespace dc::db {

namespace {
// Stored instead of a password hash: it is no hash, so nothing matches it.
const QString kNoPasswordMarker = QStringLiteral("!no-login");
} // namespace

// Scans every staff code rather than taking MAX, because codes are text. Only codes that parse as
// whole numbers after trimming count, so "A12" is skipped and " 0041" counts as 41. With codes
// "0007" and "12" the result is "0013"; with no codes it is "0001". Past 9999 the result simply
// grows wider than four digits.
QString nextStaffCode(const QSqlDatabase &db)
{
    QSqlQuery q = exec(db, QStringLiteral("SELECT StaffCode FROM RAZ_TBL_STAFF"));
    qint64 largest = 0;
    while (q.next()) {
        bool digits = false;
        const qint64 n = q.value(0).toString().trimmed().toLongLong(&digits);
        if (digits && n > largest)
            largest = n;
    }
    return QStringLiteral("%1").arg(largest + 1, 4, 10, QLatin1Char('0'));
}

ProcResult BL_HV_Staff(const QSqlDatabase &db, const NewSellerInput &in)
{
    const QString code = in.staffCode.trimmed();
    const QString name = in.staffName.trimmed();
    // An empty, overlong or control-character code is refused with kSellerCodeTaken, so it too
    // gets NextStaffCode appended below.
    if (code.isEmpty() || code.size() > 8 || hasControlCharacters(code))
        return ProcResult::refuse(kSellerCodeTaken, QStringLiteral("用户编码不正确，请重新输入！"));
    if (name.isEmpty() || name.size() > 20 || hasControlCharacters(name))
        return ProcResult::refuse(kSellerNameTaken, QStringLiteral("用户名称不正确，请重新输入！"));
    ProcResult r = runProcedure(db, [&]() -> ProcResult {
        if (scalar(db, QStringLiteral("SELECT 1 FROM RAZ_TBL_STAFF WHERE StaffName = ?"), {name}).isValid())
            return ProcResult::refuse(kSellerNameTaken, QStringLiteral("已经存在该用户名称，请重新输入！"));
        // A code equal to any existing StaffID also counts as taken, since the code becomes the
        // new StaffID as well.
        if (scalar(db, QStringLiteral("SELECT 1 FROM RAZ_TBL_STAFF WHERE StaffID = ? OR StaffCode = ?"), {code, code})
                .isValid())
            return ProcResult::refuse(kSellerCodeTaken, QStringLiteral("用户编码[%1]已被使用").arg(code));
        try {
            exec(db,
                 QStringLiteral("INSERT INTO RAZ_TBL_STAFF (StaffID, StaffCode, StaffName, StaffSpellCode, Sex, DeptID, Psw) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {code, code, name, nullIfBlank(in.spellCode, 20), nullIfBlank(in.sex, 2), nullIfBlank(in.deptId, 10),
                  kNoPasswordMarker});
        } catch (const SqlFailure &f) {
            // A unique violation means another workstation inserted the same code between the
            // check and this insert; any other failure propagates to runProcedure.
            if (!f.isUniqueViolation())
                throw;
            return ProcResult::refuse(kSellerCodeTaken, QStringLiteral("用户编码[%1]已被使用").arg(code));
        }
        // The seller's extra row starts with StaffStatus 0.
        exec(db, QStringLiteral("INSERT INTO BL_TBL_Staff_Add (StaffID, StaffStatus) VALUES (?, 0)"), {code});
        ProcResult ok;
        ok.outputs.insert(QStringLiteral("StaffID"), code);
        return ok;
    });
    if (r.ErrorCode == kSellerCodeTaken) {
        // Read after the refused transaction (on PostgreSQL a taken key ends
        // it), so a failure here is answered like any other.
        QString next;
        try {
            next = nextStaffCode(db);
        } catch (const SqlFailure &f) {
            return databaseFailure(f, QStringLiteral("BL_HV_Staff"));
        }
        r.outputs.insert(QStringLiteral("NextStaffCode"), next);
        r.ErrorMessage += QStringLiteral("，请使用[%1]").arg(next);
    }
    return r;
}

ProcResult BL_HV_SYNCHRO_STAFF(const QSqlDatabase &db, const QString &staffId, int operType)
{
    return runProcedure(db, [&]() -> ProcResult {
        if (!scalar(db, QStringLiteral("SELECT 1 FROM RAZ_TBL_STAFF WHERE StaffID = ?"), {staffId.trimmed()}).isValid())
            return ProcResult::refuse(1, QStringLiteral("员工[%1]不存在，无法同步").arg(staffId.trimmed()));
        exec(db,
             QStringLiteral("INSERT INTO BL_TBL_StaffSynchro (StaffID, OperType, HappenDate) VALUES (?, ?, %1)")
                 .arg(dialect(db).now()),
             {staffId.trimmed(), operType});
        return {};
    });
}

} // namespace dc::db

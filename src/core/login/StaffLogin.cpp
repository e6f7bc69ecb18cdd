/*
 * Runs one password login: a trimmed number, the shared throttle, the active staff row and its
 * stored password, then the program right, and finally the login globals. A matched password
 * clears the throttle record even when the right is missing, and a mismatch adds a throttle
 * failure. When reportsWorkstation is set, the workstation report follows every attempt that got
 * past the right check, whether it failed or not.
 */
#include "core/login/StaffLogin.h"

#include "core/settings/CodeLibrary.h"
#include "core/devices/DeviceRegistration.h"
#include "core/failures/ErrorLog.h"
#include "core/login/LoginGlobals.h"
#include "core/login/LoginThrottle.h"
#include "core/MessageBox.h"
#include "core/login/Rights.h"
#include "core/SqlRoutines.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/shared/StaffStatements.h"

namespace dc {

namespace {

struct StaffRow {
    QString staffId;
    QString staffName;
    QString psw;
    int avoid = 0;
    int adjust = 0;
    int toExcel = 1;
    int printReport = 1;
};

// The active staff member with this number, if any.
bool findActiveStaff(const QString &staffNumber, StaffRow *row)
{
    QSqlQuery q(acnRAZCharge());
    db::execOn(q, db::staffLoginByCodeSql(), {staffNumber});
    if (!q.next())
        return false;
    row->staffId = q.value(0).toString();
    row->staffName = q.value(1).toString();
    // psw is the stored value that VerifyCode checks the typed password against.
    row->psw = q.value(2).toString();
    row->avoid = q.value(3).toInt();
    row->adjust = q.value(4).toInt();
    row->toExcel = q.value(5).toInt();
    row->printReport = q.value(6).toInt();
    return true;
}

} // namespace

void ReportLoginWorkstation()
{
    TMachineInfo info;
    info.DeviceType = QStringLiteral("MIS-PC-CLIENT");
    info.DeviceModel = QStringLiteral("PC");
    info.STATUS = QStringLiteral("0");
    // The login's outcome is settled: a failed report costs only the report.
    const db::ProcResult r = db::BL_HV_MachineInfoUploadTable(acnRAZCharge(), machineInfoUpload(info, MachineMAC));
    // The failed statement is logged when it is known; otherwise the procedure name is logged.
    if (!r.ok())
        WriteErrorLog(r.failedStatement.isEmpty() ? QStringLiteral("BL_HV_MachineInfoUploadTable") : r.failedStatement,
                      QStringLiteral("uLogin"), r.logText());
}

// A null throttle means the shared instance; the reference is bound for the object's whole life.
TStaffLogin::TStaffLogin(LoginThrottle *throttle)
    : m_throttle(throttle ? *throttle : LoginThrottle::instance())
{
}

TStaffLogin::Result TStaffLogin::attempt(const QString &staffNumber, const QString &password)
{
    const QString number = staffNumber.trimmed();
    if (number.isEmpty()) {
        ShowMsg(QStringLiteral("请填写员工号！"), 1);
        return Result::EmptyNumber;
    }
    if (m_throttle.isLocked(number)) {
        ShowMsg(kLoginLockedMessage, 1);
        return Result::Locked;
    }

    // The right is asked only after the password matched, so that the
    // answer never tells a stranger which numbers hold it.
    StaffRow row;
    // An unknown number and a wrong password take the same path and give the same result, so the
    // answer does not reveal which numbers exist.
    const bool matched = findActiveStaff(number, &row) && VerifyCode(password, row.psw);
    if (matched && !HasPopedom(kProgramRight, row.staffId)) {
        m_throttle.recordSuccess(number);
        ShowMsg(QStringLiteral("您无权使用该系统！"), 1);
        return Result::NoRight;
    }
    ++m_failCount;
    Result result;
    if (matched) {
        m_throttle.recordSuccess(number);
        resetLoginGlobals();
        CurrentStaffID = row.staffId;
        CurrentStaffName = row.staffName;
        StaffAvoidPopedom = row.avoid;
        StaffAdjustPopedom = row.adjust;
        StaffToExcel = row.toExcel;
        StaffPrintReport = row.printReport;
        // The stored hash matched the typed password.
        LoginPswMatched = true;
        LoggedIn = true;
        result = Result::LoggedIn;
    } else {
        m_throttle.recordFailure(number);
        // m_failCount rises on every attempt past the right check, so three wrong tries in a row
        // give WrongPassword, WrongPassword, then TooManyFailures at count 3.
        result = m_failCount > 2 ? Result::TooManyFailures : Result::WrongPassword;
    }
    if (reportsWorkstation)
        ReportLoginWorkstation();
    if (result == Result::TooManyFailures)
        ShowMsg(QStringLiteral("你已经连续3次登录失败，请与管理员联系！"), 1);
    else if (result == Result::WrongPassword)
        ShowMsg(QStringLiteral("用户名或密码错误！"), 1);
    return result;
}

} // namespace dc

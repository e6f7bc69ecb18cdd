/*
 * Checks a password change in a fixed order: the typed fields, the shared throttle, then the
 * stored old password, and only then writes the new encrypted password by staff id. Each refusal
 * shows a message and returns its own result.
 */
#include "core/login/PasswordChange.h"

#include "core/settings/CodeLibrary.h"
#include "core/login/LoginThrottle.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "database/shared/StaffStatements.h"

namespace dc {

// A null throttle means the shared instance.
TPasswordChange::TPasswordChange(LoginThrottle *throttle)
    : m_throttle(throttle ? *throttle : LoginThrottle::instance())
{
}

TPasswordChange::Result TPasswordChange::change(const QString &staffNumber, const QString &oldPassword,
                                                const QString &newPassword, const QString &confirmation)
{
    // Passwords are stored without their outer blanks: a blank one is empty.
    if (newPassword.trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("  请填写新密码！"), 1);
        return Result::NewEmpty;
    }
    if (confirmation.trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("  请填写确认密码！"), 1);
        return Result::ConfirmEmpty;
    }
    if (newPassword != confirmation) {
        ShowMsg(QStringLiteral("  新密码与确认密码不匹配！"), 1);
        return Result::Mismatch;
    }
    // Field errors are reported before the lock, and none of them touches the throttle.
    if (m_throttle.isLocked(staffNumber)) {
        ShowMsg(QStringLiteral("  ") + kLoginLockedMessage, 1);
        return Result::Locked;
    }

    // The number as typed, whole: only an active staff member's own row.
    QSqlQuery q(acnRAZCharge());
    db::execOn(q, db::staffPasswordByCodeSql(), {staffNumber});
    const bool found = q.next();
    const QString staffId = found ? q.value(0).toString() : QString();
    if (!found || !VerifyCode(oldPassword, q.value(1).toString())) {
        m_throttle.recordFailure(staffNumber);
        ShowMsg(QStringLiteral("  员工号与密码不匹配！"), 1);
        // The count belongs to this instance: the first three wrong old passwords keep the dialog
        // open, and the fourth (count 4 > 3) ends it.
        if (++m_failCount > 3) {
            ShowMsg(QStringLiteral("  修改密码失败！"), 1);
            return Result::TooManyFailures;
        }
        return Result::WrongOldPassword;
    }
    m_throttle.recordSuccess(staffNumber);
    q.finish();

    // The update goes by the staff id read from the row, and anything other than exactly one
    // affected row counts as Failed.
    QSqlQuery update = db::exec(acnRAZCharge(), db::staffPasswordUpdateSql(), {EncryptCode(newPassword), staffId});
    if (update.numRowsAffected() != 1) {
        ShowMsg(QStringLiteral("  修改密码失败！"), 1);
        return Result::Failed;
    }
    ShowMsg(QStringLiteral("  修改密码成功！"), 1);
    return Result::Changed;
}

} // namespace dc

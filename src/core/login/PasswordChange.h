#pragma once

#include <QString>

namespace dc {

class LoginThrottle;

// Replaces a staff member's password: the number and the old password must
// match an active staff member; the new one is typed twice. Messages go
// through ShowMsg. The dialog keeps one instance while it is open.
class TPasswordChange {
public:
    enum class Result {
        NewEmpty,
        ConfirmEmpty,
        Mismatch,          // new and confirmation differ
        WrongOldPassword,  // dialog stays open
        Locked,            // too many wrong passwords for this number lately
        TooManyFailures,   // the fourth wrong old password: the dialog ends
        Failed,            // nothing was changed
        Changed,
    };

    explicit TPasswordChange(LoginThrottle *throttle = nullptr);

    Result change(const QString &staffNumber, const QString &oldPassword, const QString &newPassword,
                  const QString &confirmation);
    int FailCount() const { return m_failCount; }

private:
    LoginThrottle &m_throttle;
    int m_failCount = 0;
};

} // namespace dc

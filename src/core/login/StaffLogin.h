#pragma once

#include <QString>

namespace dc {

class LoginThrottle;

// One login by staff number and password, as the login dialog runs it: the
// checks, the messages (through ShowMsg), the login globals. The dialog
// keeps one instance while it is open, so FailCount spans its attempts.
class TStaffLogin {
public:
    enum class Result {
        EmptyNumber,      // nothing checked
        Locked,           // the number is refused for a while
        WrongPassword,    // unknown or inactive number, or wrong password
        NoRight,          // right password, but no right to use this program
        TooManyFailures,  // the third wrong attempt: the dialog ends
        LoggedIn,
    };

    explicit TStaffLogin(LoginThrottle *throttle = nullptr);

    // Whether an attempt that reached the password check records this
    // workstation (the touch login does not).
    bool reportsWorkstation = true;

    Result attempt(const QString &staffNumber, const QString &password);
    int FailCount() const { return m_failCount; }

private:
    LoginThrottle &m_throttle;
    int m_failCount = 0;
};

// Records this workstation in the device inventory after an attempt that
// reached the password check.
void ReportLoginWorkstation();

} // namespace dc

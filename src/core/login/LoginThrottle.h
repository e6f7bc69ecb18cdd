#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace dc {

// Wrong passwords per staff number: after three in a row the number is
// refused for a short while (30 s, doubling with each further round, at most
// 15 minutes), whichever dialog, program start or workstation the tries came
// from. The records are kept in the shared database (BL_TBL_LoginLock); only
// without a database (or when it fails) in this process. A correct password
// clears the number's record.
class LoginThrottle {
public:
    using Clock = std::function<qint64()>; // milliseconds; by default the business clock since 1970

    explicit LoginThrottle(Clock clock = {});

    // The one throttle of the logins and the password change.
    static LoginThrottle &instance();

    bool isLocked(const QString &staffNumber) const;
    void recordFailure(const QString &staffNumber);
    void recordSuccess(const QString &staffNumber);
    void setClock(Clock clock);
    // Forgets this process's records (the database's stay).
    void clear();

    static constexpr int kTriesPerRound = 3;
    static constexpr qint64 kFirstLockMs = 30 * 1000;
    static constexpr qint64 kLongestLockMs = 15 * 60 * 1000;

private:
    struct Record {
        int failures = 0;
        int rounds = 0;
        qint64 lockedUntil = 0;
    };
    qint64 now() const;
    // Throws db::SqlFailure.
    void recordFailureInDatabase(const QString &key) const;

    Clock m_clock;
    QHash<QString, Record> m_records;
};

// Shown while a staff number is locked.
inline const QString kLoginLockedMessage = QStringLiteral("登录失败次数过多，请稍后再试！");

} // namespace dc

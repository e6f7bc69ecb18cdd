#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace dc::members {

// Wrong staff passwords, counted per staff member for the whole run, so that
// closing and reopening an identity dialog does not give three new tries.
// After the third wrong password in a row the staff member is locked for a
// while; a right password clears the count.
class StaffPasswordTries {
public:
    static constexpr int kMaxTries = 3;
    static constexpr qint64 kLockMs = 5 * 60 * 1000;
    using Clock = std::function<qint64()>; // milliseconds, monotonic

    static StaffPasswordTries &instance();

    bool isLocked(const QString &staffId) const;
    // Counts a wrong password; true when that locks the staff member.
    bool fail(const QString &staffId);
    void succeed(const QString &staffId);

    // Tests give a clock of their own and start from nothing.
    void setClock(Clock clock);
    void reset();

private:
    StaffPasswordTries();

    struct Record {
        int failures = 0;
        qint64 lockedUntil = 0;
    };
    QHash<QString, Record> m_records;
    Clock m_clock;
};

} // namespace dc::members

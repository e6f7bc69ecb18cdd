/*
 * Counts wrong staff passwords per staff id in one process-wide table, timed by a monotonic clock
 * that tests may replace. fail() adds a miss and at the third sets a deadline kLockMs ahead,
 * isLocked() compares that deadline with the clock, and succeed() drops the record.
 */
#include "members/identity/StaffPasswordTries.h"

#include <QElapsedTimer>

namespace dc::members {

namespace {
qint64 monotonicMs()
{
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}
} // namespace

StaffPasswordTries::StaffPasswordTries() : m_clock(monotonicMs) {}

StaffPasswordTries &StaffPasswordTries::instance()
{
    static StaffPasswordTries tries;
    return tries;
}

bool StaffPasswordTries::isLocked(const QString &staffId) const
{
    const auto it = m_records.constFind(staffId);
    // An unknown id, or one whose deadline has passed, reads as unlocked; the old record stays
    // until the next fail() or succeed().
    return it != m_records.cend() && it->lockedUntil > m_clock();
}

bool StaffPasswordTries::fail(const QString &staffId)
{
    Record &r = m_records[staffId];
    if (r.lockedUntil != 0 && r.lockedUntil <= m_clock())
        r = Record{}; // the lock ran out: three new tries
    if (++r.failures < kMaxTries)
        return false;
    r.lockedUntil = m_clock() + kLockMs;
    return true;
}

void StaffPasswordTries::succeed(const QString &staffId)
{
    m_records.remove(staffId);
}

void StaffPasswordTries::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(monotonicMs);
}

void StaffPasswordTries::reset()
{
    m_records.clear();
}

} // namespace dc::members

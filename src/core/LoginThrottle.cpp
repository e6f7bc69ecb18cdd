/*
 * Counts failed logins per trimmed staff number and locks that number for a growing time after
 * each full round of failures; a success forgets the number.
 */
#include "core/LoginThrottle.h"

#include "platform/MonotonicClock.h"

#include <algorithm>

namespace dc {

LoginThrottle::LoginThrottle(Clock clock)
    : m_clock(std::move(clock))
{
}

LoginThrottle &LoginThrottle::instance()
{
    static LoginThrottle throttle;
    return throttle;
}

qint64 LoginThrottle::now() const
{
    // Without an injected clock the monotonic clock is used, so changing the wall clock doesn't
    // end a lock.
    return m_clock ? m_clock() : monotonicMs();
}

bool LoginThrottle::isLocked(const QString &staffNumber) const
{
    const auto it = m_records.constFind(staffNumber.trimmed());
    return it != m_records.constEnd() && now() < it->lockedUntil;
}

void LoginThrottle::recordFailure(const QString &staffNumber)
{
    Record &r = m_records[staffNumber.trimmed()];
    // Failures are counted even while the number is locked.
    if (++r.failures < kTriesPerRound)
        return;
    r.failures = 0;
    // The lock doubles each round from kFirstLockMs up to kLongestLockMs, giving 1×, 2× and 4× the
    // first lock for rounds 0, 1 and 2; the shift stops at 10.
    r.lockedUntil = now() + std::min(kFirstLockMs << std::min(r.rounds, 10), kLongestLockMs);
    ++r.rounds;
}

void LoginThrottle::recordSuccess(const QString &staffNumber)
{
    m_records.remove(staffNumber.trimmed());
}

void LoginThrottle::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void LoginThrottle::clear()
{
    m_records.clear();
}

} // namespace dc

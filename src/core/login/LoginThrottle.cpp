#include "core/login/LoginThrottle.h"

#include "core/failures/DatabaseGuard.h"
#include "core/SqlRoutines.h"
#include "database/engine/ServerClock.h"
#include "database/shared/StaffStatements.h"

#include <algorithm>

namespace dc {

namespace {

// The records live in the shared database when there is one (so a restart
// or another workstation does not give new tries), else in this process.
bool inDatabase(const QString &staffNumber)
{
    return acnRAZCharge().isOpen() && staffNumber.size() <= 64;
}

qint64 lockLength(int rounds)
{
    return std::min(LoginThrottle::kFirstLockMs << std::min(rounds, 10), LoginThrottle::kLongestLockMs);
}

// A record the database cannot keep is logged and kept in this process.
const QString kSource = QStringLiteral("LoginThrottle");

} // namespace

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
    // The business clock, so that workstations agree on when a lock ends.
    return m_clock ? m_clock() : db::serverNow().toMSecsSinceEpoch();
}

bool LoginThrottle::isLocked(const QString &staffNumber) const
{
    const QString key = staffNumber.trimmed();
    QVariant until;
    if (inDatabase(key) && GuardDatabaseQuietly(kSource, [&] {
            until = db::scalar(acnRAZCharge(), db::loginLockUntilSql(), {key});
        }))
        return until.isValid() && now() < until.toLongLong();
    const auto it = m_records.constFind(key);
    return it != m_records.constEnd() && now() < it->lockedUntil;
}

void LoginThrottle::recordFailure(const QString &staffNumber)
{
    const QString key = staffNumber.trimmed();
    if (inDatabase(key) && GuardDatabaseQuietly(kSource, [&] { recordFailureInDatabase(key); }))
        return;
    Record &r = m_records[key];
    if (++r.failures < kTriesPerRound)
        return;
    r.failures = 0;
    r.lockedUntil = now() + lockLength(r.rounds);
    ++r.rounds;
}

void LoginThrottle::recordFailureInDatabase(const QString &key) const
{
    const QSqlDatabase db = acnRAZCharge();
    db::exec(db, db::loginLockCreateSql(), {key});
    db::exec(db, db::loginLockCountFailureSql(), {key});
    QSqlQuery q = db::exec(db, db::loginLockCountsSql(), {key});
    if (q.next() && q.value(0).toInt() >= kTriesPerRound) {
        const int rounds = q.value(1).toInt();
        q.finish();
        // Conditional, so two workstations failing at once lock one round, not two.
        db::exec(db, db::loginLockStartSql(), {now() + lockLength(rounds), key, kTriesPerRound});
    }
}

void LoginThrottle::recordSuccess(const QString &staffNumber)
{
    const QString key = staffNumber.trimmed();
    m_records.remove(key);
    if (inDatabase(key))
        GuardDatabaseQuietly(kSource, [&] {
            db::exec(acnRAZCharge(), db::loginLockClearSql(), {key});
        });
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

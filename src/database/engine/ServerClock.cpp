#include "database/engine/ServerClock.h"

#include "database/engine/Dialect.h"
#include "database/engine/Sql.h"

#include <atomic>

namespace dc::db {

namespace {
QDateTime g_pinned;
// Milliseconds from the workstation's clock to the server's.
std::atomic<qint64> g_offsetMs{0};

QDateTime wholeSecond(const QDateTime &moment)
{
    return moment.addMSecs(-moment.time().msec());
}

// The server gives the whole second it is in, read between `before` and
// `after` on the workstation's clock: the offset lies between the two
// bounds below. A kept offset inside them stays, so that the clock does not
// step back and forth by a second at each read.
void keepOffset(const QDateTime &before, const QDateTime &after, const QDateTime &server)
{
    const qint64 low = after.msecsTo(server);
    const qint64 high = before.msecsTo(server) + 1000;
    const qint64 kept = g_offsetMs.load();
    if (kept < low || kept > high)
        g_offsetMs.store((low + high) / 2);
}
} // namespace

QDateTime serverNow(const QSqlDatabase &db)
{
    if (g_pinned.isValid())
        return wholeSecond(g_pinned);
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime server = toDateTime(scalar(db, QStringLiteral("SELECT ") + dialect(db).now()));
    keepOffset(before, QDateTime::currentDateTime(), server);
    return server;
}

QDateTime serverNow()
{
    if (g_pinned.isValid())
        return wholeSecond(g_pinned);
    return wholeSecond(QDateTime::currentDateTime().addMSecs(g_offsetMs.load()));
}

ServerClockPin::ServerClockPin(const QDateTime &moment) : m_previous(g_pinned)
{
    g_pinned = moment;
}

ServerClockPin::~ServerClockPin()
{
    g_pinned = m_previous;
}

QDateTime pinnedServerTime()
{
    return g_pinned;
}

} // namespace dc::db

#include "database/engine/ServerClock.h"

#include "database/engine/Dialect.h"
#include "database/engine/Sql.h"

namespace dc::db {

namespace {
QDateTime g_pinned;
} // namespace

QDateTime serverNow(const QSqlDatabase &db)
{
    if (g_pinned.isValid())
        return g_pinned;
    return toDateTime(scalar(db, QStringLiteral("SELECT ") + dialect(db).now()));
}

ServerClockPin::ServerClockPin(const QDateTime &moment) : m_previous(g_pinned)
{
    g_pinned = QDateTime(moment.date(), QTime(moment.time().hour(), moment.time().minute(), moment.time().second()));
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

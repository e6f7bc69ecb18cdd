#pragma once

#include <QDateTime>
#include <QSqlDatabase>

namespace dc::db {

// The business clock: the database server's time, cut to the whole second
// it is in (never rounded up into the next one), read in the workstation's
// zone (each PostgreSQL session is set to it, Connection.cpp), whatever the
// server's own. Every workstation reads the same clock; the workstation's
// own clock is never business time. In SQL the same clock is
// dialect(db).now() / today(), which store what this reads.
QDateTime serverNow(const QSqlDatabase &db);

// The same clock where a round trip per read would cost (a status line that
// ticks every second): the workstation's clock moved by the offset to the
// server's that the reads above keep up to date. Pinned like them.
QDateTime serverNow();

// For tests: while one lives, the server's clock reads `moment` wherever the
// program asks it (serverNow, dialect().now() and today() in statements),
// cut to its second as the real clock is. Column defaults written into the
// schema keep the real clock.
class ServerClockPin {
public:
    explicit ServerClockPin(const QDateTime &moment);
    ~ServerClockPin();
    ServerClockPin(const ServerClockPin &) = delete;
    ServerClockPin &operator=(const ServerClockPin &) = delete;

private:
    QDateTime m_previous;
};

// The pinned moment (with its milliseconds), or an invalid one when the
// real clock runs.
QDateTime pinnedServerTime();

} // namespace dc::db

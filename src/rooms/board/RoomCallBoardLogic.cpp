/*
 * Keeps the room-call board's data and paging state apart from its widgets. refresh reads an
 * area's rooms and the waiting calls into m_rooms and m_calls, and tile maps a tile number on the
 * current page to one room and its call. loadStatistics fixes the business day and the page count,
 * then readStatistics fetches one page; nextCallPage and previousCallPage reuse that same day.
 * tick and idleLogoutDue keep counters between timer calls. Procedure results that are not ok are
 * thrown as failures.
 */
#include "rooms/board/RoomCallBoardLogic.h"

#include "core/settings/SystemParameters.h"
#include "core/settings/BusinessDay.h"
#include "database/engine/ServerClock.h"
#include "database/engine/Sql.h"
#include "database/rooms/calls/RoomCalls.h"
#include "rooms/board/RoomCallBoardQueries.h"

#include <QSqlRecord>

namespace dc::rooms {

namespace {

// A refusal or failure of a procedure the board reads with.
void throwIfFailed(const db::ProcResult &r)
{
    // The throw leaves the callers' members as they were, because each caller checks the result
    // before it assigns anything.
    if (!r.ok())
        throw r.asFailure();
}

} // namespace

QList<RoomArea> RoomCallBoardLogic::loadAreas(const QString &machineAreaId) const
{
    const QString own = machineAreaId.trimmed();
    // Blank, empty and "-1" all mean every area; " 3 " trims to "3" and keeps only the area whose
    // id prints as "3".
    const bool all = own.isEmpty() || own == QLatin1String("-1");
    QList<RoomArea> areas;
    if (all)
        areas << RoomArea{-1, QStringLiteral("全部区域")};
    const db::BoundSql inUse = roomAreasQuery();
    QSqlQuery q = db::exec(m_db, inUse.sql, inUse.args);
    while (q.next()) {
        const RoomArea a{q.value(0).toInt(), q.value(1).toString()};
        // Ids are compared as text, so a stored id of "03" would match no area.
        if (all || QString::number(a.areaId) == own)
            areas << a;
    }
    return areas;
}

QString RoomCallBoardLogic::verticalCaption(const QString &name)
{
    QStringList lines;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A character outside the basic plane is two code units: keep it whole.
        const qsizetype n = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        lines << name.mid(i, n);
        // Together with the loop's ++i this steps past both units of a pair: a pair at 0 gives
        // mid(0, 2) and the next line starts at 2.
        i += n - 1;
    }
    return lines.join(QLatin1Char('\n'));
}

void RoomCallBoardLogic::refresh(int areaId, const QString &machineIp)
{
    db::RoomListInput in;
    in.roomAreaCond = QString::number(areaId);
    in.machineIp = machineIp;
    const db::ProcResult list = db::BL_HV_GetRoomCurrentInfo(m_db, in);
    throwIfFailed(list);
    QList<RoomRow> rooms;
    for (const QSqlRecord &r : list.rows)
        rooms << RoomRow{r.value(QStringLiteral("RoomState")).toInt(), r.value(QStringLiteral("RoomID")).toString(),
                         r.value(QStringLiteral("RoomName")).toString().trimmed()};
    QHash<QString, RoomCall> calls;
    const db::BoundSql waiting = waitingCallsQuery();
    QSqlQuery q = db::exec(m_db, waiting.sql, waiting.args);
    // A second waiting row for the same room replaces the first, so a room shows at most one call.
    while (q.next())
        calls.insert(q.value(0).toString(), RoomCall{db::toDateTime(q.value(1)), q.value(2).toInt(), q.value(3).toString()});
    // Both lists are built in locals and assigned only after every read succeeded, so a throw
    // keeps the previous rooms and calls on the board.
    m_rooms = rooms;
    m_calls = calls;
    clampPage();
}

int RoomCallBoardLogic::pageCount() const
{
    // Before tiles are set (0) there is a single page, so the division below never meets zero.
    if (m_tilesPerPage <= 0)
        return 1;
    // An empty list still counts one page; 25 rooms at 12 tiles give 24 / 12 + 1 = 3 pages, and 24
    // rooms give 23 / 12 + 1 = 2.
    return (qMax<qsizetype>(m_rooms.size(), 1) - 1) / m_tilesPerPage + 1;
}

void RoomCallBoardLogic::setCurrentPage(int page)
{
    m_currentPage = qBound(1, page, pageCount());
}

void RoomCallBoardLogic::clampPage()
{
    // A page past the end goes back to 1, not to the new last page.
    if (pageCount() < m_currentPage)
        m_currentPage = 1;
}

TileContent RoomCallBoardLogic::tile(int tileNumber) const
{
    TileContent t;
    // Page 2 with 12 tiles per page and tile 3 gives index 12 + 3 - 1 = 14.
    const qsizetype k = qsizetype(m_currentPage - 1) * m_tilesPerPage + tileNumber - 1;
    // A tile number below 1 or past the list gives the empty content, status 0.
    if (tileNumber < 1 || k >= m_rooms.size())
        return t;
    const RoomRow &room = m_rooms.at(k);
    t.status = room.state;
    t.roomId = room.roomId;
    t.roomName = room.roomName;
    const auto call = m_calls.constFind(room.roomId);
    if (call != m_calls.cend()) {
        t.called = true;
        t.callTime = call->callTime.toString(QStringLiteral("HH:mm:ss"));
        // 7 minutes gives "(7分钟)".
        t.waited = QStringLiteral("(%1分钟)").arg(call->waitedMinutes);
        t.callText = call->text;
    }
    return t;
}

bool RoomCallBoardLogic::hasOpenCall(const QString &roomId) const
{
    const db::BoundSql openCall = openCallOfRoomQuery(roomId);
    return db::scalar(m_db, openCall.sql, openCall.args).isValid();
}

void RoomCallBoardLogic::loadStatistics()
{
    // The day comes from the server's clock and the configured business begin and end, not from
    // the workstation's clock.
    const TBusinessDateTime::Moments day =
        TBusinessDateTime::CreateAt(BusinessTimeBegin, BusinessTimeEnd, db::serverNow(m_db)).MomentsOfDay();
    m_statisticsDay = {day.first, day.next};
    // This first call, with 0, is read only for RoomTypeCount in its first row; no rows count as
    // 0.
    const db::ProcResult count = db::BL_HV_CurCallAccount(m_db, 0, m_statisticsDay);
    throwIfFailed(count);
    m_roomTypeCount = count.rows.isEmpty() ? 0 : count.rows.first().value(QStringLiteral("RoomTypeCount")).toInt();
    // Ceiling division: 12 room types give (12 + 4) / 5 = 3 pages, 0 give 0 pages.
    m_callPageCount = (m_roomTypeCount + kCallPageSize - 1) / kCallPageSize;
    // Statistics that shrank below the page shown bring it back to the last one.
    m_callPage = m_callPageCount == 0 ? 0 : qBound(1, m_callPage, m_callPageCount);
    readStatistics(m_callPage);
}

void RoomCallBoardLogic::readStatistics(int page)
{
    // 12 types on page 3 ask for min(5, 12 - 10) = 2 rows; page 0 asks for none and skips the
    // call.
    m_rowsAsked = page <= 0 ? 0 : qMin(kCallPageSize, m_roomTypeCount - (page - 1) * kCallPageSize);
    QList<CallStatisticsRow> rows;
    if (m_rowsAsked > 0) {
        const db::ProcResult r = db::BL_HV_CurCallAccount(m_db, 1, m_statisticsDay, m_rowsAsked, page, kCallPageSize);
        throwIfFailed(r);
        for (const QSqlRecord &row : r.rows)
            rows << CallStatisticsRow{row.value(QStringLiteral("RoomPriceSortName")).toString(),
                                      row.value(QStringLiteral("CallTimes")).toInt(),
                                      row.value(QStringLiteral("TimeOutResponseTimes")).toInt(),
                                      row.value(QStringLiteral("AveResponseTime")).toInt()};
    }
    // With nothing asked the statistics become an empty list.
    m_statistics = rows;
}

void RoomCallBoardLogic::nextCallPage()
{
    // On the last page this does nothing and reads nothing.
    if (m_callPage < m_callPageCount) {
        ++m_callPage;
        readStatistics(m_callPage);
    }
}

void RoomCallBoardLogic::previousCallPage()
{
    if (m_callPage > 1) {
        --m_callPage;
        readStatistics(m_callPage);
    }
}

void RoomCallBoardLogic::setRefreshTime(const QString &mainRefreshTime)
{
    bool ok = false;
    const int seconds = mainRefreshTime.trimmed().toInt(&ok);
    // "abc", "0" or "-3" give 5 seconds; " 10 " gives 10. The interval is never below 1, so the
    // modulo in tick never divides by zero.
    m_refreshSeconds = ok && seconds > 0 ? seconds : kDefaultRefreshSeconds;
}

bool RoomCallBoardLogic::tick()
{
    ++m_refreshTick;
    // With 5 seconds, the first refresh comes on the 5th tick; because the count then restarts at
    // 1, each later refresh comes 4 ticks after the last.
    if (m_refreshTick % m_refreshSeconds != 0)
        return false;
    // The count restarts at 1: later refreshes come a tick sooner than the
    // first, as the venue is used to.
    m_refreshTick = 1;
    return true;
}

bool RoomCallBoardLogic::idleLogoutDue(qint64 idleMs, int ldWaitTime)
{
    // A wait of 0 or less turns the check off and leaves the logged-out flag unchanged.
    if (ldWaitTime <= 0)
        return false;
    // A wait of 60 means 60000 ms; any input within it rearms the logout for the next idle
    // stretch.
    if (idleMs < qint64(ldWaitTime) * 1000) {
        m_idleLoggedOut = false;
        return false;
    }
    // Once the logout has been reported, the answer stays false until idleMs drops below the limit
    // again.
    if (m_idleLoggedOut)
        return false;
    m_idleLoggedOut = true;
    return true;
}

} // namespace dc::rooms

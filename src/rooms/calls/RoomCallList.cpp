/*
 * Pages a room's open calls. load counts them, clamps the page to what exists and reads that
 * page's rows; previousPage and nextPage only move the page number, and load must follow them.
 */
#include "rooms/calls/RoomCallList.h"

#include "database/engine/Sql.h"
#include "rooms/calls/RoomCallQueries.h"

namespace dc::rooms {

void RoomCallList::load()
{
    const db::BoundSql count = openCallCountQuery(m_roomId);
    m_callCount = db::scalar(m_db, count.sql, count.args).toInt();
    // Rounds up: 11 calls at five per page give 3 pages.
    m_pageCount = (m_callCount + kPageSize - 1) / kPageSize;
    // With no calls the page becomes 0 and no rows are read. Otherwise the page is clamped, e.g.
    // page 4 with 3 pages left becomes 3.
    m_page = m_pageCount == 0 ? 0 : qBound(1, m_page, m_pageCount);
    m_calls.clear();
    if (m_page == 0)
        return;
    const db::BoundSql page = openCallsPageQuery(m_roomId, kPageSize, (m_page - 1) * kPageSize);
    QSqlQuery q = db::exec(m_db, page.sql, page.args);
    while (q.next()) {
        m_calls.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                        db::dateTimeText(db::toDateTime(q.value(3)))});
    }
}

void RoomCallList::previousPage()
{
    // The floor is 1, or 0 when there are no pages.
    m_page = qMax(m_pageCount > 0 ? 1 : 0, m_page - 1);
}

void RoomCallList::nextPage()
{
    m_page = qMin(m_pageCount, m_page + 1);
}

QString RoomCallList::pageText() const
{
    return QStringLiteral("%1/%2页").arg(m_page).arg(m_pageCount);
}

} // namespace dc::rooms

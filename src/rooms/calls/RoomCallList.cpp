#include "rooms/calls/RoomCallList.h"

#include "database/engine/Sql.h"

namespace dc::rooms {

namespace {
const QString kOpenCalls = QStringLiteral(" FROM BL_TBL_CallService WHERE RoomID = ? AND IsResponse = 0");
}

void RoomCallList::load()
{
    m_callCount = db::scalar(m_db, QStringLiteral("SELECT COUNT(1)") + kOpenCalls, {m_roomId}).toInt();
    m_pageCount = (m_callCount + kPageSize - 1) / kPageSize;
    m_page = m_pageCount == 0 ? 0 : qBound(1, m_page, m_pageCount);
    m_calls.clear();
    if (m_page == 0)
        return;
    QSqlQuery q = db::exec(m_db,
                           QStringLiteral("SELECT CallServiceID, CallServiceInfo, CallTimes, CallDatetime") + kOpenCalls
                               + QStringLiteral(" ORDER BY CallDatetime, CallServiceID LIMIT ? OFFSET ?"),
                           {m_roomId, kPageSize, (m_page - 1) * kPageSize});
    while (q.next()) {
        m_calls.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                        db::dateTimeText(db::toDateTime(q.value(3)))});
    }
}

void RoomCallList::previousPage()
{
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

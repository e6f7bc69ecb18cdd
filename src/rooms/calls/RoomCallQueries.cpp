/*
 * Builds the parameterised statements the call windows and the call sound read, each as SQL text
 * with its bound values in placeholder order.
 */
#include "rooms/calls/RoomCallQueries.h"

namespace dc::rooms {

namespace {
// Both open-call queries share this tail, so the count and the pages always cover the same
// unanswered calls of the room.
const QString kOpenCalls = QStringLiteral(" FROM BL_TBL_CallService WHERE RoomID = ? AND IsResponse = 0");
}

db::BoundSql openCallCountQuery(const QString &roomId)
{
    return {QStringLiteral("SELECT COUNT(1)") + kOpenCalls, {roomId}};
}

db::BoundSql openCallsPageQuery(const QString &roomId, int pageSize, int offset)
{
    // Ordering by time and then by id gives equal times a fixed order, so pages neither overlap
    // nor skip calls between loads.
    return {QStringLiteral("SELECT CallServiceID, CallServiceInfo, CallTimes, CallDatetime") + kOpenCalls
                + QStringLiteral(" ORDER BY CallDatetime, CallServiceID LIMIT ? OFFSET ?"),
            {roomId, pageSize, offset}};
}

db::BoundSql callSoundQuery()
{
    return {QStringLiteral("SELECT ParameterValue FROM BL_TBL_SystemParameter "
                           "WHERE ParameterName = ?"),
            {QStringLiteral("CallSound")}};
}

db::BoundSql roomAddressQuery(const QString &roomId)
{
    return {QStringLiteral("SELECT RoomIP FROM RAZ_TBL_ROOM WHERE RoomID = ?"), {roomId}};
}

} // namespace dc::rooms

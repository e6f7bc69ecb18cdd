/*
 * Builds the fixed SQL texts the room-call board reads with; only openCallOfRoomQuery binds an
 * argument, the room id, to its single placeholder instead of joining it into the text.
 */
#include "rooms/board/RoomCallBoardQueries.h"

namespace dc::rooms {

db::BoundSql roomAreasQuery()
{
    return {QStringLiteral("SELECT AreaID, AreaName FROM RAZ_TBL_AREA WHERE AreaState = 0 ORDER BY AreaID"), {}};
}

db::BoundSql waitingCallsQuery()
{
    return {QStringLiteral("SELECT RoomID, CallDatetime, ResponseDelay, CallServiceInfo FROM BL_V_RoomCallInfo"), {}};
}

db::BoundSql openCallOfRoomQuery(const QString &roomId)
{
    return {QStringLiteral("SELECT 1 FROM BL_TBL_CallService WHERE IsResponse = 0 AND RoomID = ?"), {roomId}};
}

} // namespace dc::rooms

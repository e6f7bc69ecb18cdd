#pragma once

#include "database/engine/Sql.h"

#include <QString>

// What the room-call board reads.
namespace dc::rooms {

// The room areas in use (id, name), by id.
db::BoundSql roomAreasQuery();
// The rooms' waiting calls (room, call time, minutes waited, call text).
db::BoundSql waitingCallsQuery();
// A row when the room `roomId` has a call not answered yet.
db::BoundSql openCallOfRoomQuery(const QString &roomId);

} // namespace dc::rooms

#pragma once

#include "database/engine/Sql.h"

#include <QString>

// What the room-call windows and the call sound read.
namespace dc::rooms {

// How many calls of the room `roomId` are not answered yet.
db::BoundSql openCallCountQuery(const QString &roomId);
// One page of those calls (id, text, times, call time), oldest first.
db::BoundSql openCallsPageQuery(const QString &roomId, int pageSize, int offset);
// The sound the venue plays for a waiting call.
db::BoundSql callSoundQuery();
// The set-top box address of the room `roomId`.
db::BoundSql roomAddressQuery(const QString &roomId);

} // namespace dc::rooms

#pragma once

#include <QRect>

namespace dc::rooms {

// Installs the logins' room-call board: Tfrm_RoomCall over the screen
// below the login's title picture, on the shared connection, with its way
// back to the login, its call sound and its answer dialog.
void installRoomCallBoard();

// Where the board stands on a screen whose work area is `workArea`: 61
// pixels below its top (the login's title picture stays in sight), its
// whole width, down to its bottom.
QRect RoomCallBoardGeometry(const QRect &workArea);

} // namespace dc::rooms

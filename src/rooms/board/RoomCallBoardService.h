#pragma once

namespace dc::rooms {

// Makes the login's room-call board hook show Tfrm_RoomCall over the whole
// screen on the shared connection, with its way back to the login, its
// call sound and its answer dialog.
void installRoomCallBoard();

} // namespace dc::rooms

#pragma once

namespace dc::rooms {

// Installs the card login's room-call board: Tfrm_RoomCall over the whole
// screen on the shared connection, with its way back to the login, its
// call sound and its answer dialog.
void installRoomCallBoard();

} // namespace dc::rooms

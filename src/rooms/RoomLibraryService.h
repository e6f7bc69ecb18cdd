#pragma once

namespace dc::rooms {

// Installs the loading and freeing of this subsystem's set-top-box and
// light-scene libraries (RoomLibraries.h) for the start-up.
void installRoomLibraryService();

} // namespace dc::rooms

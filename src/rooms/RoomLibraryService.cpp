/*
 * Adapts the free loading functions of RoomLibraries.h to the services::RoomLibraryService
 * interface, and installRoomLibraryService hands one function-local static loader, alive until
 * exit, to the services registry.
 */
#include "rooms/RoomLibraryService.h"

#include "core/services/RoomLibraries.h"
#include "rooms/RoomLibraries.h"

namespace dc::rooms {

namespace {

class RoomLibraryLoader : public services::RoomLibraryService {
public:
    void loadMsgToSTBLibrary() override { LoadMsgToSTBLibrary(); }
    void loadSceneControlLibrary() override { LoadSceneControlLibrary(); }
    void unload() override { FreeMsgToSTBLibrary(); }
};

} // namespace

void installRoomLibraryService()
{
    static RoomLibraryLoader loader;
    services::installRoomLibraryService(&loader);
}

} // namespace dc::rooms

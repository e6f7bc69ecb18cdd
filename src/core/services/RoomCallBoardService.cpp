/*
 * Holds the installed room-call board service in a file-local pointer. roomCallBoard hands back a
 * static do-nothing service whenever that pointer is null.
 */
#include "core/services/RoomCallBoardService.h"

namespace dc::services {

namespace {
RoomCallBoardService *g_installed = nullptr;
} // namespace

RoomCallBoardService &roomCallBoard()
{
    static NoRoomCallBoardService none;
    return g_installed ? *g_installed : none;
}

void installRoomCallBoardService(RoomCallBoardService *service)
{
    g_installed = service;
}

} // namespace dc::services

/*
 * Keeps the installed room library service in a file-local pointer. roomLibraries falls back to a
 * static do-nothing service while none is installed.
 */
#include "core/services/RoomLibraries.h"

namespace dc::services {

namespace {
RoomLibraryService *g_installed = nullptr;
} // namespace

RoomLibraryService &roomLibraries()
{
    static NoRoomLibraryService none;
    return g_installed ? *g_installed : none;
}

void installRoomLibraryService(RoomLibraryService *service)
{
    g_installed = service;
}

} // namespace dc::services

#include "core/services/RoomLibraries.h"

namespace dc::services {

RoomLibraryLoader &roomLibraries()
{
    static RoomLibraryLoader loader;
    return loader;
}

} // namespace dc::services

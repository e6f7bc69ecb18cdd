#pragma once

#include <functional>

namespace dc::services {

// The rooms subsystem loads its set-top-box and light-scene libraries at
// start; the application wires the loader. Without one nothing is loaded.
struct RoomLibraryLoader {
    std::function<void()> loadMsgToSTBLibrary;
    std::function<void()> loadSceneControlLibrary;
    std::function<void()> unload;
};

RoomLibraryLoader &roomLibraries();

} // namespace dc::services

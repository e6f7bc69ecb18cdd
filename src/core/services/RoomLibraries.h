#pragma once

namespace dc::services {

// The rooms subsystem's set-top-box and light-scene libraries, loaded at
// start and the set-top-box one freed at the end.
class RoomLibraryService {
public:
    virtual ~RoomLibraryService() = default;
    virtual void loadMsgToSTBLibrary() = 0;
    virtual void loadSceneControlLibrary() = 0;
    virtual void unload() = 0;
};

// Until the application installs one: nothing is loaded.
class NoRoomLibraryService : public RoomLibraryService {
public:
    void loadMsgToSTBLibrary() override {}
    void loadSceneControlLibrary() override {}
    void unload() override {}
};

// The installed service, or the one above; never null.
RoomLibraryService &roomLibraries();
void installRoomLibraryService(RoomLibraryService *service); // nullptr: the one above

} // namespace dc::services

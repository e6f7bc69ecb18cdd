#pragma once

namespace dc::services {

// The room-call board shown from the logins while nobody is logged in,
// as the rooms subsystem provides it. Returns when the board is closed.
class RoomCallBoardService {
public:
    virtual ~RoomCallBoardService() = default;
    virtual void showRoomCallBoard() = 0;
};

// Until the application installs one: nothing is shown.
class NoRoomCallBoardService : public RoomCallBoardService {
public:
    void showRoomCallBoard() override {}
};

// The installed service, or the one above; never null.
RoomCallBoardService &roomCallBoard();
void installRoomCallBoardService(RoomCallBoardService *service); // nullptr: the one above

} // namespace dc::services

#pragma once

#include <functional>

namespace dc::services {

// The staff-card login dialog of workstations whose login type is 1: shows
// it modally; it sets LoggedIn. Without one such a workstation gets no login.
std::function<void()> &staffCardLogin();

// The room-call board shown from the card login while nobody is logged in.
// Until the rooms subsystem provides it, nothing is shown.
std::function<void()> &showRoomCallBoard();

} // namespace dc::services

#pragma once

#include <functional>

namespace dc::services {

// The room-call board shown from the card login while nobody is logged in.
// Until the rooms subsystem provides it, nothing is shown.
std::function<void()> &showRoomCallBoard();

} // namespace dc::services

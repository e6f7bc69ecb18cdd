#include "core/services/StaffCardLogin.h"

namespace dc::services {

std::function<void()> &staffCardLogin()
{
    static std::function<void()> login;
    return login;
}

std::function<void()> &showRoomCallBoard()
{
    static std::function<void()> board = [] {};
    return board;
}

} // namespace dc::services

/*
 * Holds two process-wide callables behind accessors that return references, so callers can assign
 * them. The board action starts as a no-op, and the reader factory starts empty.
 */
#include "core/services/StaffCardLogin.h"
#include "core/services/StaffCardReader.h"

namespace dc::services {

std::function<void()> &showRoomCallBoard()
{
    static std::function<void()> board = [] {};
    return board;
}

std::function<std::unique_ptr<StaffCardReader>()> &staffCardReader()
{
    static std::function<std::unique_ptr<StaffCardReader>()> factory;
    return factory;
}

} // namespace dc::services

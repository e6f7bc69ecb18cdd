// The light scenes of a venue without scene control: each request is
// written to the log instead.
#include "StandinLog.h"

namespace {

int logRequest(const char *function, const char *room, int value)
{
    const std::string line = std::string(function) + " room=" + (room ? room : "") + " value=" + std::to_string(value);
    writeStandinLog(line);
    return 1;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int SelectScene(const char *room, int scene)
{
    return logRequest("SelectScene", room, scene);
}

extern "C" __attribute__((visibility("default"))) int SendRoomState(const char *room, int state)
{
    return logRequest("SendRoomState", room, state);
}

// The set-top-box messages of a venue without set-top boxes: each message
// is written to the log instead of being sent.
#include "StandinLog.h"

namespace {

int logMessage(const char *function, const char *address, int messageType, const char *text)
{
    const std::string line = std::string(function) + " address=" + (address ? address : "") + " type="
        + std::to_string(messageType) + " text=" + (text ? text : "");
    writeStandinLog(line);
    return 1;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int SendMsgToSTB(const char *address, int messageType, const char *text)
{
    return logMessage("SendMsgToSTB", address, messageType, text);
}

extern "C" __attribute__((visibility("default"))) int SendMsgToSTBEx(const char *address, int messageType, const char *text)
{
    return logMessage("SendMsgToSTBEx", address, messageType, text);
}

/*
 * Appends a line, prefixed with the local time, to room-devices.log in the directory of the shared
 * library that holds this code, found by asking dladdr where one of its variables lives.
 */
#include "StandinLog.h"

#include <dlfcn.h>

#include <ctime>
#include <fstream>

namespace {

// An address inside the library this file is built into.
const int inThisLibrary = 0;

} // namespace

void writeStandinLog(const std::string &line)
{
    Dl_info info{};
    if (dladdr(&inThisLibrary, &info) == 0 || !info.dli_fname)
        return;
    std::string path = info.dli_fname;
    const std::string::size_type slash = path.rfind('/');
    // For example, a library at /opt/x/libkvlc.so logs to /opt/x/room-devices.log.
    path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "room-devices.log";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::ofstream(path, std::ios::app) << stamp << ' ' << line << '\n';
}

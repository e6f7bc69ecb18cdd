#pragma once

#include <string>

// What the stand-in libraries were asked, one line each with the time, in
// "room-devices.log" beside the library itself.
void writeStandinLog(const std::string &line);

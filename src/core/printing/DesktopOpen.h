#pragma once

#include <QString>

#include <functional>

namespace dc {

// Opens a file with the program the desktop associates with it (the
// spreadsheet program for an exported .xlsx). False when none could start.
bool OpenWithDesktop(const QString &path);

// Tests (and only tests) see the request instead of a program starting.
using DesktopOpenHook = std::function<bool(const QString &path)>;
void setDesktopOpenHook(DesktopOpenHook hook);

} // namespace dc

#pragma once

#include <QString>

#include <functional>

namespace dc {

// Asks the optional update library (found by the system's library search,
// libCheckUpdate.so) through its export `int DoCheckUpdate()`: -1 failed,
// 1 newer version, 2 server unreachable; 4 when the library cannot be
// loaded, 0 when it lacks the export.
int GetUpdateState(const QString &library = QStringLiteral("CheckUpdate"));
// The file that GetUpdateState looks for by default, as the operator is told.
inline const QString kUpdateLibraryFile = QStringLiteral("libCheckUpdate.so");

// Tells the operator what the update check found. False when the program
// must end (a newer version exists; on Yes `startUpdater` runs first).
bool CheckForUpdate(int state, const std::function<void()> &startUpdater);

// Starts the updater (`ClientUpdate`, found on the PATH) with this program's
// full path as its argument.
void StartUpdater();

} // namespace dc

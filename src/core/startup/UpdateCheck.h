#pragma once

#include <QString>

#include <functional>

namespace dc {

// The file of the optional update library, as the operator is told.
inline const QString kUpdateLibraryFile = QStringLiteral("libCheckUpdate.so");

// Asks the update library `library` (a path, or a name for the system's
// library search) through its export `int DoCheckUpdate()`: -1 failed,
// 1 newer version, 2 server unreachable; 4 when the library cannot be
// loaded, 0 when it lacks the export.
int GetUpdateState(const QString &library);
// The same with the library in the program folder, else the one the
// system's library search finds: a library beside the program comes first.
int GetUpdateState();

// Tells the operator what the update check found. False when the program
// must end (a newer version exists; on Yes `startUpdater` runs first).
bool CheckForUpdate(int state, const std::function<void()> &startUpdater);

// Starts the updater (`ClientUpdate`, found on the PATH) with this program's
// full path as its argument.
void StartUpdater();

} // namespace dc

#pragma once

#include <QString>

class QAction;

namespace dc {

// One rule for commands whose window is not built yet: such a command is
// disabled, whatever rights the staff member holds, and says why in its
// tips; it is never enabled and silent. Giving the command its window is
// all it takes to switch the rule off for it.

// The operator's words for a command (named by its caption) whose window
// does not exist yet.
QString WindowMissingText(const QString &caption);

// Enables `action` only when its window exists and its right is held; a
// missing window is named in the action's tips.
void SetActionAvailable(QAction *action, bool windowExists, bool rightHeld);

// Tells the operator that the command's window does not exist yet, for
// commands that cannot be disabled (a double click on a tile).
void ShowWindowMissing(const QString &caption);

} // namespace dc

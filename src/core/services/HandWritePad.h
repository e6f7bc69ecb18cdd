#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace dc::services {

// The on-screen handwriting and keyboard pad, as the members subsystem
// provides it: opened in `host` (moved to left, top and sized for the pad),
// it types into `target` what is written or tapped. Pad mode 1 opens it on
// its keyboard page, 0 on its handwriting page; its delete key first clears
// shown candidates. `dialog` True: the pad of this host; False: the one pad
// of the process, retargeted (a null host keeps its host).
using HandWritePadRoutine =
    std::function<void(QWidget *host, QWidget *target, int left, int top, int padMode, bool dialog)>;
HandWritePadRoutine &handWritePad();

// Calls the installed routine; nothing happens without one.
void ShowHandWritePad(QWidget *host, QWidget *target, int left, int top, int padMode, bool dialog);

} // namespace dc::services

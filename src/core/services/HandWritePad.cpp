#include "core/services/HandWritePad.h"

namespace dc::services {

HandWritePadRoutine &handWritePad()
{
    static HandWritePadRoutine routine;
    return routine;
}

void ShowHandWritePad(QWidget *host, QWidget *target, int left, int top, int padMode, bool dialog)
{
    if (const HandWritePadRoutine &routine = handWritePad())
        routine(host, target, left, top, padMode, dialog);
}

} // namespace dc::services

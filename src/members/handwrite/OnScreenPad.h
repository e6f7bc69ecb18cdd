#pragma once

#include "core/services/HandWritePad.h"
#include "members/handwrite/TFrm_CMHandWrite.h"

namespace dc::members {

// The pad this subsystem offers the login windows.
class OnScreenPad : public services::HandWritePadService {
public:
    void ShowHandWritePad(QWidget *host, QWidget *target, int left, int top, int padMode, bool dialog) override
    {
        members::ShowHandWritePad(host, target, left, top, padMode, dialog);
    }
};

} // namespace dc::members

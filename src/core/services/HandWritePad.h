#pragma once

class QWidget;

namespace dc::services {

// The on-screen handwriting and keyboard pad, as the members subsystem
// provides it: opened in `host` (moved to left, top and sized for the pad),
// it types into `target` what is written or tapped. Pad mode 1 opens it on
// its keyboard page, 0 on its handwriting page; its delete key first clears
// shown candidates. `dialog` True: the pad of this host; False: the one pad
// of the process, retargeted (a null host keeps its host).
class HandWritePadService {
public:
    virtual ~HandWritePadService() = default;
    virtual void ShowHandWritePad(QWidget *host, QWidget *target, int left, int top, int padMode, bool dialog) = 0;
};

// Until the application installs one: no pad opens.
class NoHandWritePadService : public HandWritePadService {
public:
    void ShowHandWritePad(QWidget *, QWidget *, int, int, int, bool) override {}
};

// The installed service, or the one above; never null.
HandWritePadService &handWritePad();
void installHandWritePadService(HandWritePadService *service); // nullptr: the one above

} // namespace dc::services

#pragma once

#include <QByteArray>

namespace dc::drivers::swipe {

// A swipe reader's line: the bytes it sent since the last call.
class SwipePort {
public:
    virtual ~SwipePort() = default;
    virtual bool open() = 0;
    virtual void close() = 0;
    // Never waits; nothing when the reader sent nothing. `gone` is set when
    // the line broke (the reader was unplugged).
    virtual QByteArray takeBytes(bool &gone) = 0;
};

} // namespace dc::drivers::swipe

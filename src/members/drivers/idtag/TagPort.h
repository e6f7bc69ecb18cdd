#pragma once

#include <QByteArray>

namespace dc::drivers::idtag {

// A reader of 125 kHz ID tags: 0 or more from open is ready; readId answers
// 0 with the tag's number.
class TagPort {
public:
    virtual ~TagPort() = default;
    virtual int open() = 0;
    virtual int readId(QByteArray &number) = 0;
    virtual void beep() = 0;
};

} // namespace dc::drivers::idtag

#pragma once

#include "members/drivers/CardDriver.h"
#include "members/drivers/SerialCardFramer.h"
#include "members/drivers/swipe/SwipePort.h"

#include <QList>

#include <memory>

namespace dc::drivers::swipe {

// The swipe reader of tool 12. A swipe arrives as a leading byte, the text
// and a carriage return; the text is what follows the leading byte, at most
// 40 bytes. Each read takes what has arrived so far and never waits, so the
// dialog's once-a-second poll stands in for the reader's tries and the GUI
// is never held. Bytes that are no card text are a failed read.
class TYDCardRead : public CardDriver {
public:
    explicit TYDCardRead(std::unique_ptr<SwipePort> port);

    bool open() override;
    CardRead read() override;
    CardWriteResult write(const CardWriteRequest &request) override;
    void close() override;

    // The text of one swipe frame (without its carriage return).
    static QString swipeText(const QByteArray &frame);

private:
    std::unique_ptr<SwipePort> m_port;
    SerialCardFramer m_framer{SerialCardFramer::Kind::Line};
    QList<QByteArray> m_frames;
    bool m_open = false;
};

} // namespace dc::drivers::swipe

#pragma once

#include "members/drivers/CardDriver.h"
#include "members/drivers/camera/CodeFrameDecoder.h"
#include "members/drivers/camera/FramePort.h"

#include <memory>

namespace dc::drivers::camera {

// The code camera of tool 10: runs from the swipe dialog's open to its
// close; every new code it sees comes out of codeRead. It has no card to
// read or write.
class CodeCamera : public QObject, public CardDriver {
    Q_OBJECT
public:
    explicit CodeCamera(std::unique_ptr<FramePort> port);

    bool open() override;
    CardRead read() override { return {}; }
    CardWriteResult write(const CardWriteRequest &) override { return {}; }
    void close() override;

    FramePort &port() { return *m_port; }

Q_SIGNALS:
    void codeRead(const QString &text);

private:
    std::unique_ptr<FramePort> m_port;
    std::unique_ptr<CodeFrameDecoder> m_decoder;
};

} // namespace dc::drivers::camera

#pragma once

#include "members/drivers/swipe/SwipePort.h"

#include <QSerialPort>
#include <QString>

namespace dc::drivers::swipe {

// A swipe reader on a serial line (9600 8N1).
class SerialSwipePort : public SwipePort {
public:
    explicit SerialSwipePort(QString device);

    bool open() override;
    void close() override;
    QByteArray takeBytes(bool &gone) override;

private:
    QString m_device;
    QSerialPort m_port;
};

} // namespace dc::drivers::swipe

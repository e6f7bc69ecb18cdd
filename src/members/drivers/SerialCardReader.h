#pragma once

#include "members/drivers/SerialCardFramer.h"

#include <QObject>
#include <QTimer>

class QSerialPort;

namespace dc::drivers {

// Reads a serial card reader (tools 6, 8, 13) on an open port: collects
// whole frames and hands each one's validated number on.
class SerialCardReader : public QObject {
    Q_OBJECT
public:
    // `port` belongs to the caller (the swipe dialog) and outlives this.
    SerialCardReader(int cardToolId, int cardSort, QSerialPort *port, QObject *parent = nullptr);

    // How long a line without CR/LF waits for more bytes before it counts as whole.
    void setQuietTime(int ms) { m_quiet.setInterval(ms); }

Q_SIGNALS:
    void cardNumberRead(const QString &cardNumber);
    // Bytes came from the reader, whether or not they make a number.
    void blockReceived();

private:
    void readAvailable();
    void handFrame(const QByteArray &frame);

    int m_tool;
    int m_sort;
    QSerialPort *m_port;
    SerialCardFramer m_framer;
    QTimer m_quiet;
};

} // namespace dc::drivers

/*
 * Puts a swipe reader on a serial line behind SwipePort. open() sets the line up afresh at 9600
 * 8N1, read-only. takeBytes() polls without waiting and reports a resource error, which is what an
 * unplugged device gives, as a broken line.
 */
#include "members/drivers/swipe/SerialSwipePort.h"

namespace dc::drivers::swipe {

SerialSwipePort::SerialSwipePort(QString device) : m_device(std::move(device)) {}

bool SerialSwipePort::open()
{
    // Closing first lets open() serve as a reopen after the line broke.
    m_port.close();
    m_port.setPortName(m_device);
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    return m_port.open(QIODevice::ReadOnly);
}

void SerialSwipePort::close()
{
    m_port.close();
}

QByteArray SerialSwipePort::takeBytes(bool &gone)
{
    // Bytes that arrived since the last poll; never waits.
    m_port.waitForReadyRead(0);
    // The error is read after the poll, so a break found by that poll is reported at once.
    gone = m_port.error() == QSerialPort::ResourceError;
    return m_port.readAll();
}

} // namespace dc::drivers::swipe

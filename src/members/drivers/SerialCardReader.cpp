/*
 * Reads a serial port through a SerialCardFramer: each readyRead feeds every available byte, each
 * whole frame is parsed by ParseSerialCardData for the tool and card sort, and a non-empty number
 * is emitted. Tool 6 uses Track2 framing and the other tools line framing. For line framing, the
 * quiet timer flushes a line that never gets CR or LF.
 */
#include "members/drivers/SerialCardReader.h"

#include "members/cards/CardCommon.h"

#include <QPointer>
#include <QSerialPort>

namespace dc::drivers {

SerialCardReader::SerialCardReader(int cardToolId, int cardSort, QSerialPort *port, QObject *parent)
    : QObject(parent),
      m_tool(cardToolId),
      m_sort(cardSort),
      m_port(port),
      m_framer(cardToolId == 6 ? SerialCardFramer::Kind::Track2 : SerialCardFramer::Kind::Line)
{
    m_quiet.setSingleShot(true);
    // The default quiet time is 150 ms; setQuietTime changes it.
    m_quiet.setInterval(150);
    connect(m_port, &QSerialPort::readyRead, this, &SerialCardReader::readAvailable);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        const QByteArray pending = m_framer.flush();
        if (!pending.isEmpty())
            handFrame(pending);
    });
}

void SerialCardReader::readAvailable()
{
    // Emitted before parsing, even when the bytes are only noise.
    Q_EMIT blockReceived();
    const QList<QByteArray> frames = m_framer.feed(m_port->readAll());
    // Restarted on each read that leaves bytes pending, so a flush comes 150 ms after the last
    // byte. For Track2, flush returns nothing and the timeout does no work.
    if (m_framer.hasPending())
        m_quiet.start();
    // A number handed on may end the reading and this reader with it.
    const QPointer<SerialCardReader> alive(this);
    for (const QByteArray &frame : frames) {
        handFrame(frame);
        // A slot has deleted this reader; returning here keeps the loop from touching its members.
        if (!alive)
            return;
    }
}

void SerialCardReader::handFrame(const QByteArray &frame)
{
    QString number;
    cards::ParseSerialCardData(m_tool, m_sort, frame, number);
    // A frame the parser rejects leaves the number empty, and no signal follows.
    if (!number.isEmpty())
        Q_EMIT cardNumberRead(number);
}

} // namespace dc::drivers

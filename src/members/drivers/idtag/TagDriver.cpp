/*
 * Reads an ID tag's number as card text, opening the port on each read.
 */
#include "members/drivers/idtag/TagDriver.h"

#include "members/drivers/CardMemoryText.h"

namespace dc::drivers::idtag {

CardRead TagDriver::read()
{
    QByteArray number;
    // A failed open or any nonzero readId gives an empty CardRead.
    if (m_port->open() < 0 || m_port->readId(number) != 0)
        return {};
    const QString text = cardMemoryText(number);
    // The beep is given only when the number yields text.
    if (!text.isEmpty())
        m_port->beep();
    return {text, {}, {}};
}

} // namespace dc::drivers::idtag

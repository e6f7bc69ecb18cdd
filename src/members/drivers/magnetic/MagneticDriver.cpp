/*
 * Drives a track-2 port: reads use the port left open by open, while writes check the number first
 * and then open and close the port around the write themselves.
 */
#include "members/drivers/magnetic/MagneticDriver.h"

#include "members/drivers/CardMemoryText.h"

#include <QRegularExpression>

namespace dc::drivers::magnetic {

namespace {

// Limits passed to the port as limitSeconds for a read and a write.
constexpr int kReadLimit = 2;
constexpr int kWriteLimit = 10;
const QString kWriteFailed = QStringLiteral("写卡失败,请重新写卡");

} // namespace

MagneticDriver::MagneticDriver(std::unique_ptr<TrackPort> port) : m_port(std::move(port)) {}

bool MagneticDriver::open()
{
    // Any earlier handle is closed before opening, and a failed open is closed again.
    m_port->close();
    if (m_port->open())
        return true;
    m_port->close();
    return false;
}

CardRead MagneticDriver::read()
{
    QByteArray track;
    // Any nonzero answer gives an empty read with no message.
    if (m_port->readTrack2(track, kReadLimit) != 0)
        return {};
    return {cardMemoryText(track), {}, {}};
}

CardWriteResult MagneticDriver::write(const CardWriteRequest &request)
{
    const QString data = request.data.trimmed();
    if (data.isEmpty())
        return {false, QStringLiteral("卡号不能为空"), {}};
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,37}$"));
    // A single digit is refused with its own note; this check comes first because the pattern
    // would accept it.
    if (data.size() == 1)
        return {false, kWriteFailed, {}, QStringLiteral("此卡具不能写一位的卡号")};
    // Otherwise 2 to 37 digits pass; any other character fails.
    if (!digits.match(data).hasMatch())
        return {false, kWriteFailed, {}};
    // The port is closed after the write, so later reads need open again.
    m_port->close();
    bool ok = m_port->open();
    ok = ok && m_port->writeTrack2(data.toLatin1(), kWriteLimit) == 0;
    m_port->close();
    return {ok, ok ? QString() : kWriteFailed, {}};
}

void MagneticDriver::close()
{
    m_port->close();
}

} // namespace dc::drivers::magnetic

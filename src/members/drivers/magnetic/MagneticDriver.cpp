#include "members/drivers/magnetic/MagneticDriver.h"

#include "members/drivers/CardMemoryText.h"

#include <QRegularExpression>

namespace dc::drivers::magnetic {

namespace {

constexpr int kReadLimit = 2;
constexpr int kWriteLimit = 10;
const QString kWriteFailed = QStringLiteral("写卡失败,请重新写卡");

} // namespace

MagneticDriver::MagneticDriver(Model model, std::unique_ptr<TrackPort> port) : m_model(model), m_port(std::move(port)) {}

bool MagneticDriver::open()
{
    if (m_model == Model::Swiped)
        return true;
    m_port->close();
    if (m_port->open())
        return true;
    m_port->close();
    return false;
}

CardRead MagneticDriver::read()
{
    if (m_model == Model::Motorised) {
        QByteArray track;
        if (m_port->readTrack2(track, kReadLimit) != 0)
            return {};
        return {cardMemoryText(track), {}, {}};
    }
    if (!m_port->open()) {
        m_port->close();
        return {};
    }
    QByteArray track;
    const int answer = m_port->readTrack2(track, kReadLimit);
    QString text;
    if (answer == TrackPort::kTimeOut)
        m_port->reset();
    else if (answer == 0) {
        text = cardMemoryText(track);
        // The end sentinel may come with the data: a track ends in a digit.
        if (!text.isEmpty() && !text.back().isDigit())
            text.chop(1);
    }
    m_port->reset();
    m_port->close();
    return {text.trimmed(), {}, {}};
}

CardWriteResult MagneticDriver::write(const CardWriteRequest &request)
{
    const QString data = request.data.trimmed();
    return m_model == Model::Motorised ? writeMotorised(data) : writeSwiped(data);
}

CardWriteResult MagneticDriver::writeMotorised(const QString &data)
{
    if (data.isEmpty())
        return {false, QStringLiteral("卡号不能为空"), {}};
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,37}$"));
    if (data.size() == 1)
        return {false, kWriteFailed, {}, QStringLiteral("此卡具不能写一位的卡号")};
    if (!digits.match(data).hasMatch())
        return {false, kWriteFailed, {}};
    m_port->close();
    bool ok = m_port->open();
    ok = ok && m_port->writeTrack2(data.toLatin1(), kWriteLimit) == 0;
    m_port->close();
    return {ok, ok ? QString() : kWriteFailed, {}};
}

CardWriteResult MagneticDriver::writeSwiped(const QString &data)
{
    const auto bytes = cardMemoryBytes(data.left(40), 40);
    if (!bytes || !m_port->open()) {
        m_port->close();
        return {false, {}, {}};
    }
    const int answer = m_port->writeTrack2(data.left(40).toLatin1(), kWriteLimit);
    if (answer == TrackPort::kTimeOut)
        m_port->reset();
    m_port->close();
    if (answer == TrackPort::kTimeOut)
        return {false, QStringLiteral("写卡超时！"), {}};
    return {answer == 0, {}, {}};
}

void MagneticDriver::close()
{
    if (m_model == Model::Motorised)
        m_port->close();
}

} // namespace dc::drivers::magnetic

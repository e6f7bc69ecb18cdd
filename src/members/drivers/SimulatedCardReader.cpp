/*
 * Drives a simulated tool over a shared field: it reads and writes the field's card, takes each
 * scripted open, read or write failure once, and counts opens, writes and closes on the field for
 * tests.
 */
#include "members/drivers/SimulatedCardReader.h"

#include "members/cards/CardToolTraits.h"

namespace dc::drivers {

SimulatedCardDriver::SimulatedCardDriver(int tool, std::shared_ptr<SimulatedCardField> field)
    : m_tool(tool), m_field(std::move(field))
{
}

bool SimulatedCardDriver::open()
{
    ++m_field->opens;
    // The open is counted even when it fails.
    return !m_field->takeOpenFailure();
}

CardRead SimulatedCardDriver::read()
{
    // The card is checked first, so a scripted read failure stays pending while no card lies on
    // the reader.
    if (!m_field->card())
        return {{}, {}, QStringLiteral("没有插入卡")};
    if (m_field->takeReadFailure())
        return {{}, {}, QStringLiteral("读卡失败")};
    return {m_field->card()->data, uidText(m_field->card()->serial), {}};
}

CardWriteResult SimulatedCardDriver::write(const CardWriteRequest &request)
{
    if (!m_field->card())
        return {false, QStringLiteral("没有插入卡"), {}};
    // A scripted write failure likewise waits for a write made with a card present.
    if (const auto failure = m_field->takeWriteFailure())
        return {false, *failure, {}};
    m_field->store(request.data);
    // Only writes that worked are counted.
    ++m_field->writes;
    return {true, {}, uidText(m_field->card()->serial)};
}

void SimulatedCardDriver::close()
{
    // Counted on every call, even without an open before it.
    ++m_field->closes;
}

QString SimulatedCardDriver::uidText(quint32 serial) const
{
    // For serial 4294967295, Signed gives "-1" and the other form gives "4294967295".
    if (cards::cardToolTraits(m_tool).uidForm == cards::UidForm::Signed)
        return QString::number(static_cast<qint32>(serial));
    return QString::number(serial);
}

} // namespace dc::drivers

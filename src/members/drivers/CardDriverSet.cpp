#include "members/drivers/CardDriverSet.h"

#include "core/SqlRoutines.h"
#include "members/cards/CardToolTraits.h"

namespace dc::drivers {

namespace {

QMap<int, CardDriverFactory> &hardwareFactories()
{
    static QMap<int, CardDriverFactory> factories;
    return factories;
}

bool hasDriver(int tool)
{
    const cards::CardToolTraits &t = cards::cardToolTraits(tool);
    return t.open == cards::OpenKind::Driver || t.input == cards::NumberInput::Polled;
}

} // namespace

DeviceBackend configuredDeviceBackend(const QString &machineIP)
{
    const QString backend = GetSQLString(
        QStringLiteral("SELECT DeviceBackend FROM BL_TBL_MachineCardDevice WHERE MachineIP = ?"), {machineIP});
    return backend == QLatin1String("simulator") ? DeviceBackend::Simulator : DeviceBackend::Hardware;
}

QList<SimulatedDeckCard> simulatedCardDeck()
{
    QList<SimulatedDeckCard> deck;
    QSqlQuery q = db::exec(acnRAZCharge(), QStringLiteral("SELECT Caption, CardData, CardSerial FROM BL_TBL_SimulatedCard "
                                                          "ORDER BY SimulatedCardID"));
    while (q.next())
        deck << SimulatedDeckCard{q.value(0).toString(),
                                  SimulatedCard{q.value(1).toString(), static_cast<quint32>(q.value(2).toLongLong())}};
    return deck;
}

CardDriverSet::CardDriverSet(DeviceBackend backend) : m_backend(backend) {}

CardDriver *CardDriverSet::driver(int tool)
{
    if (const auto it = m_drivers.find(tool); it != m_drivers.end())
        return it->second.get();
    std::unique_ptr<CardDriver> made;
    if (m_backend == DeviceBackend::Simulator) {
        if (hasDriver(tool))
            made = std::make_unique<SimulatedCardDriver>(tool, m_field);
    } else if (const auto factory = hardwareFactories().value(tool)) {
        made = factory();
    }
    CardDriver *d = made.get();
    if (made)
        m_drivers.emplace(tool, std::move(made));
    return d;
}

void CardDriverSet::registerHardwareDriver(int tool, CardDriverFactory factory)
{
    hardwareFactories().insert(tool, std::move(factory));
}

} // namespace dc::drivers

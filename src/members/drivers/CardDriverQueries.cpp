/*
 * Reads the card drivers' settings from the database: which backend a workstation's card tools
 * use, looked up by its IP, and the cards the simulated reader offers, in SimulatedCardID order.
 */
#include "members/drivers/CardDriverQueries.h"

#include "core/SqlRoutines.h"

namespace dc::drivers {

DeviceBackend configuredDeviceBackend(const QString &machineIP)
{
    const QString backend = GetSQLString(
        QStringLiteral("SELECT DeviceBackend FROM BL_TBL_MachineCardDevice WHERE MachineIP = ?"), {machineIP});
    // Only the exact text "simulator" selects the simulated backend; any other text gives
    // Hardware.
    return backend == QLatin1String("simulator") ? DeviceBackend::Simulator : DeviceBackend::Hardware;
}

QList<SimulatedDeckCard> simulatedCardDeck()
{
    QList<SimulatedDeckCard> deck;
    QSqlQuery q = db::exec(acnRAZCharge(), QStringLiteral("SELECT Caption, CardData, CardSerial FROM BL_TBL_SimulatedCard "
                                                          "ORDER BY SimulatedCardID"));
    while (q.next()) {
        SimulatedCard card;
        card.data = q.value(1).toString();
        // The serial is read as a 64-bit number and cast, so only its low 32 bits are kept.
        card.serial = static_cast<quint32>(q.value(2).toLongLong());
        deck << SimulatedDeckCard{q.value(0).toString(), card};
    }
    return deck;
}

} // namespace dc::drivers

#pragma once

#include "members/drivers/SimulatedCardField.h"

#include <QList>
#include <QString>

// The card drivers' reads: which backend a workstation uses, the simulated deck.
namespace dc::drivers {

// Which devices a workstation's card tools talk to.
enum class DeviceBackend { Hardware, Simulator };

// The backend the workstation's row of BL_TBL_MachineCardDevice names;
// Hardware without a row.
DeviceBackend configuredDeviceBackend(const QString &machineIP);

// A card of the simulated reader's deck, offered to be put on the reader.
struct SimulatedDeckCard {
    QString caption;
    SimulatedCard card;
};
QList<SimulatedDeckCard> simulatedCardDeck();

} // namespace dc::drivers

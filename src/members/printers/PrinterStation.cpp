#include "members/printers/PrinterStation.h"

#include "core/SqlRoutines.h"
#include "core/failures/DatabaseGuard.h"
#include "database/members/cards/SimulatedReaders.h"
#include "members/printers/TrwPrinter.h"

namespace dc::printers {

namespace {

std::unique_ptr<PrinterStation> &slot()
{
    static std::unique_ptr<PrinterStation> station;
    return station;
}

} // namespace

PrinterStation::PrinterStation() : steps(std::make_unique<ModalStepNote>())
{
    // The simulated cards take the published transport key, as new cards do.
    trw.key = QByteArrayLiteral("FFFFFFFFFFFF");
    star.parameter = QByteArrayLiteral("010101FFFFFFFFFFFF");
}

void placePrinterCard(PrinterStation &station, const QString &data, quint32 serial)
{
    SimulatedPrinterCard card;
    const QByteArray bytes = data.toLatin1();
    card.track2 = bytes;
    card.chip = bytes;
    card.magnetic = bytes;
    card.rfidBlocks[0] = ReverseCardBlock(bytes);
    card.serialHex = QStringLiteral("%1").arg(serial, 8, 16, QLatin1Char('0')).toUpper();
    station.trw.insertCard(card);
    station.star.insertCard(card);
    station.abs.insertCard(card);
    station.natec.insertCard(card);
}

void takePrinterCard(PrinterStation &station)
{
    station.trw.takeCardAway();
    station.star.takeCardAway();
    station.abs.takeCardAway();
    station.natec.takeCardAway();
}

// The card of the simulated deck that lies in the printers.
void insertDeckPrinterCard(PrinterStation &station)
{
    // Setting up the simulated printers never stops on the database: a
    // failure is logged and the printers start without a card.
    GuardDatabaseQuietly(QStringLiteral("printerStation"), [&] {
        const db::SimulatedReaderState card = db::deckPrinterCard(acnRAZCharge());
        if (card.hasCard)
            placePrinterCard(station, card.data, card.serial);
    });
}

PrinterStation &printerStation()
{
    if (!slot()) {
        slot() = std::make_unique<PrinterStation>();
        insertDeckPrinterCard(*slot());
    }
    return *slot();
}

void resetPrinterStation(std::unique_ptr<DeviceSteps> steps)
{
    slot() = std::make_unique<PrinterStation>();
    if (steps)
        slot()->steps = std::move(steps);
}

} // namespace dc::printers

/*
 * Feeds the simulated card reader and card printer from database rows while the card drivers run
 * on the simulator. A timer polls both states for this workstation every kLookMs and passes only
 * changes on. The last placed values seen are kept, so a card is presented or removed once per
 * change and not on every poll.
 */
#include "members/cards/SimulatedReaderWatch.h"

#include "core/SqlRoutines.h"
#include "core/failures/DatabaseGuard.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/members/cards/SimulatedReaders.h"
#include "members/cards/CardCommon.h"
#include "members/printers/PrinterStation.h"

#include <QCoreApplication>

namespace dc::cards {

SimulatedReaderWatch::SimulatedReaderWatch(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(kLookMs);
    connect(&m_timer, &QTimer::timeout, this, &SimulatedReaderWatch::look);
}

bool SimulatedReaderWatch::start()
{
    bool simulated = false;
    // If the guarded check does not complete, simulated stays false and the watch does not start.
    GuardDatabaseQuietly(QStringLiteral("SimulatedReaderWatch.start"),
                         [&] { simulated = cardDrivers().backend() == drivers::DeviceBackend::Simulator; });
    if (!simulated)
        return false;
    // The first look happens at once, so a card already placed shows before the first timer tick.
    look();
    m_timer.start();
    return true;
}

void SimulatedReaderWatch::look()
{
    GuardDatabaseQuietly(QStringLiteral("SimulatedReaderWatch.look"), [this] {
        const db::SimulatedReaderState reader = db::readSimulatedReader(acnRAZCharge(), MachineIP, db::kSimulatedCardReader);
        // Only a changed placed value acts; an unchanged one is left alone even if the data
        // differs.
        if (reader.placed != m_readerSeen) {
            m_readerSeen = reader.placed;
            drivers::SimulatedCardField &field = cardDrivers().simulator();
            if (reader.hasCard)
                field.present({reader.data, reader.serial});
            else
                field.remove();
        }
        const db::SimulatedReaderState printer =
            db::readSimulatedReader(acnRAZCharge(), MachineIP, db::kSimulatedCardPrinter);
        if (printer.placed != m_printerSeen) {
            m_printerSeen = printer.placed;
            if (printer.hasCard)
                printers::placePrinterCard(printers::printerStation(), printer.data, printer.serial);
            else
                printers::takePrinterCard(printers::printerStation());
        }
    });
}

void watchSimulatedReaders()
{
    // The application object owns a started watch; a watch that does not start is deleted at once.
    auto *watch = new SimulatedReaderWatch(QCoreApplication::instance());
    if (!watch->start())
        delete watch;
}

} // namespace dc::cards

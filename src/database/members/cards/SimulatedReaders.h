#pragma once

#include "database/engine/Procedure.h"

#include <QSqlDatabase>
#include <QString>

namespace dc::db {

// The simulated readers of a workstation that a card of the deck
// (BL_TBL_SimulatedCard) can be put on: the card field every simulated card
// reader reads, and the rewritable-card printer.
inline const QString kSimulatedCardReader = QStringLiteral("reader");
inline const QString kSimulatedCardPrinter = QStringLiteral("printer");

// Puts the deck's card `card` (its card data, or its caption) on `reader`
// of the workstation `machineIp`, taking away whatever lay there. Refuses an
// unknown reader, a card the deck does not hold and a name that fits two
// cards. Outputs Caption.
ProcResult PutSimulatedCard(const QSqlDatabase &db, const QString &machineIp, const QString &reader, const QString &card);
// Takes the card away from `reader` (nothing lying there is no fault).
ProcResult TakeSimulatedCard(const QSqlDatabase &db, const QString &machineIp, const QString &reader);

// What lies on a reader. `placed` grows with every put and take, so a
// reader that saw the same value has nothing new to do. Before the first
// put or take (`placed` 0) the printer holds the deck's printer card.
struct SimulatedReaderState {
    qint64 placed = 0;
    bool hasCard = false;
    QString caption;
    QString data;
    quint32 serial = 0;
};
// Throws SqlFailure.
SimulatedReaderState readSimulatedReader(const QSqlDatabase &db, const QString &machineIp, const QString &reader);
// The card of the deck that lies in every workstation's printer at start
// (BL_TBL_SimulatedCard.PrinterCard), `placed` 0; no card when the deck has
// none. Throws SqlFailure.
SimulatedReaderState deckPrinterCard(const QSqlDatabase &db);

} // namespace dc::db

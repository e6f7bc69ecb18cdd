#pragma once

#include "members/printers/VisualCardLayout.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace dc::printers {

// A rewritable card as the simulated printers keep it: every place a machine
// family keeps the card number, and the face last printed.
struct SimulatedPrinterCard {
    QByteArray track2;           // magnetic track 2 (TRW, Star type 0)
    QByteArray track3;           // magnetic track 3 (TRW fallback)
    QByteArray rfidBlocks[3] = {QByteArray(16, '\0'), QByteArray(16, '\0'), QByteArray(16, '\0')};
    QString serialHex;           // the RFID serial as the TRW machine reports it
    QByteArray magnetic;         // the ABS1231 69-byte field, the Natec stripe
    QByteArray chip;             // the M1 block (Star), the RF chip (Natec type 3)
    QImage face;
    QList<PlacedLine> printed;   // the lines on the face
};

// What every simulated printer port shares: the card it holds, the log of
// every call with its arguments, and failures scripted by tests and the
// demo. No real backend exists for these machines: their libraries are
// Windows-only and their protocols unpublished.
class PrinterSimulator {
public:
    virtual ~PrinterSimulator() = default;

    // The operator puts a card in the machine (it stays there between
    // operations: a card given back is put in again when asked for).
    void insertCard(const SimulatedPrinterCard &card) { m_card = card; }
    // The card is taken away: every card operation then finds none.
    void takeCardAway() { m_card.reset(); }
    std::optional<SimulatedPrinterCard> &card() { return m_card; }
    // The card is taken away when the call `name` is made (once).
    void takeCardAwayOn(const QString &name) { m_removeOn = name; }

    // The next call `name` answers `code` (`times` times).
    void failCall(const QString &name, int code, int times = 1);

    // "Name(arg, arg)" per call, in order.
    QStringList calls;
    QStringList callNames() const;
    int givenBack = 0;           // how often the card was given back

protected:
    // Logs the call; the scripted answer when one is due.
    std::optional<int> enter(const QString &name, const QStringList &args = {});
    bool hasCard() const { return m_card.has_value(); }
    // The face of the lines printed since the buffer was cleared.
    void printFace(const QList<PlacedLine> &lines);

private:
    std::optional<SimulatedPrinterCard> m_card;
    QHash<QString, QList<int>> m_failures;
    QString m_removeOn;
};

} // namespace dc::printers

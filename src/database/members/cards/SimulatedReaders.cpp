/*
 * Puts deck cards on and takes them off a workstation's simulated reader and printer, and reads
 * back what lies on each. A put first resolves the card by its data or caption and refuses a name
 * that fits zero or several cards. A put or take then goes through place, which upserts one row
 * per workstation and reader in BL_TBL_SimulatedReaderCard. Each put or take bumps that row's
 * Placed counter, and readers watch the counter for changes. Reading left-joins the row to the
 * deck. A printer with no row yet falls back to the deck's printer card.
 */
#include "database/members/cards/SimulatedReaders.h"

#include "database/engine/Sql.h"
#include "database/shared/TextParam.h"

namespace dc::db {

namespace {

bool knownReader(const QString &reader)
{
    // The comparison is exact and case-sensitive, and `reader` is never trimmed, so " printer" is
    // refused as unknown.
    return reader == kSimulatedCardReader || reader == kSimulatedCardPrinter;
}

// Sets what lies on the reader (a null `cardId`: nothing) and counts the change.
void place(const QSqlDatabase &db, const QString &machineIp, const QString &reader, const QVariant &cardId)
{
    // Placed grows on every call, even when the same card is put again or an empty reader is
    // emptied, so every put or take is visible as a new value.
    QSqlQuery u = exec(db,
                       QStringLiteral("UPDATE BL_TBL_SimulatedReaderCard SET SimulatedCardID = ?, Placed = Placed + 1 "
                                      "WHERE MachineIP = ? AND Reader = ?"),
                       {cardId, machineIp, reader});
    // No row yet for this workstation and reader: the first row starts at Placed 1, so it differs
    // from the 0 that readSimulatedReader reports before any put or take.
    if (u.numRowsAffected() < 1)
        exec(db,
             QStringLiteral("INSERT INTO BL_TBL_SimulatedReaderCard (MachineIP, Reader, SimulatedCardID, Placed) "
                            "VALUES (?, ?, ?, 1)"),
             {machineIp, reader, cardId});
}

// Placed, SimulatedCardID, Caption, CardData and CardSerial of the row `q` is on.
SimulatedReaderState stateOf(const QSqlQuery &q)
{
    SimulatedReaderState s;
    s.placed = q.value(0).toLongLong();
    // In the reader query this is the joined deck card's id, so a placed id that matches no deck
    // card also reads as no card.
    s.hasCard = !q.value(1).isNull();
    s.caption = q.value(2).toString();
    s.data = q.value(3).toString();
    // The serial is read as a 64-bit value and only its low 32 bits are kept.
    s.serial = static_cast<quint32>(q.value(4).toLongLong());
    return s;
}

ProcResult unknownReader()
{
    return ProcResult::refuse(1, QStringLiteral("no simulated reader of that name: use reader or printer"));
}

// The workstation's address as BL_TBL_SimulatedReaderCard holds it.
OutsideText machineText(const QString &machineIp)
{
    // Trimmed here because place and readSimulatedReader also key the row on the trimmed address;
    // 15 is the widest text accepted.
    return {QStringLiteral("workstation address"), machineIp.trimmed(), 15};
}

} // namespace

ProcResult PutSimulatedCard(const QSqlDatabase &db, const QString &machineIp, const QString &reader, const QString &card)
{
    if (!knownReader(reader))
        return unknownReader();
    // The one trimmed name is matched against both CardData and Caption.
    const QString name = card.trimmed();
    if (name.isEmpty())
        return ProcResult::refuse(2, QStringLiteral("name the card by its number or caption"));
    // Text is checked before runProcedure, so a refusal here opens no transaction.
    if (ProcResult refused = checkOutsideText({machineText(machineIp), {QStringLiteral("card"), name, 50}});
        !refused.ok())
        return refused;
    return runProcedure(db, [&] {
        // A second row means the name is ambiguous, for example one card's caption equal to
        // another card's data, and the put is refused with code 3.
        QSqlQuery q = exec(db,
                           QStringLiteral("SELECT SimulatedCardID, Caption FROM BL_TBL_SimulatedCard "
                                          "WHERE CardData = ? OR Caption = ? ORDER BY SimulatedCardID"),
                           {name, name});
        if (!q.next())
            return ProcResult::refuse(2, QStringLiteral("the simulated deck holds no card %1").arg(name));
        const QVariant id = q.value(0);
        const QString caption = q.value(1).toString();
        if (q.next())
            return ProcResult::refuse(3, QStringLiteral("%1 names more than one card of the deck").arg(name));
        place(db, machineIp.trimmed(), reader, id);
        ProcResult r;
        r.outputs.insert(QStringLiteral("Caption"), caption);
        return r;
    });
}

ProcResult TakeSimulatedCard(const QSqlDatabase &db, const QString &machineIp, const QString &reader)
{
    if (!knownReader(reader))
        return unknownReader();
    if (ProcResult refused = checkOutsideText({machineText(machineIp)}); !refused.ok())
        return refused;
    return runProcedure(db, [&] {
        // A null int QVariant writes SQL NULL, so the reader shows no card while Placed still
        // counts the take.
        place(db, machineIp.trimmed(), reader, QVariant(QMetaType::fromType<int>()));
        return ProcResult{};
    });
}

SimulatedReaderState readSimulatedReader(const QSqlDatabase &db, const QString &machineIp, const QString &reader)
{
    QSqlQuery q = exec(db,
                       QStringLiteral("SELECT r.Placed, c.SimulatedCardID, c.Caption, c.CardData, c.CardSerial "
                                      "FROM BL_TBL_SimulatedReaderCard r "
                                      "LEFT JOIN BL_TBL_SimulatedCard c ON c.SimulatedCardID = r.SimulatedCardID "
                                      "WHERE r.MachineIP = ? AND r.Reader = ?"),
                       {machineIp.trimmed(), reader});
    // With no row, `placed` stays 0; only the printer falls back to a card.
    if (!q.next()) {
        // A printer nobody put a card in or took one from still holds the
        // deck's printer card, which every program puts in at start.
        return reader == kSimulatedCardPrinter ? deckPrinterCard(db) : SimulatedReaderState{};
    }
    return stateOf(q);
}

SimulatedReaderState deckPrinterCard(const QSqlDatabase &db)
{
    // The constant 0 fills the Placed column so stateOf reports `placed` 0; when several cards
    // carry PrinterCard, the lowest id wins.
    QSqlQuery q = exec(db, QStringLiteral("SELECT 0, SimulatedCardID, Caption, CardData, CardSerial FROM BL_TBL_SimulatedCard "
                                          "WHERE PrinterCard = 1 ORDER BY SimulatedCardID"));
    return q.next() ? stateOf(q) : SimulatedReaderState{};
}

} // namespace dc::db

/*
 * Holds what every simulated printer port shares: the card in the machine, a log of the calls and
 * the scripted failures. enter logs each call, carries out a one-time card removal, and hands out
 * queued failure codes per call name, first in first out. printFace stores the lines and their
 * rendered image on the held card.
 */
#include "members/printers/PrinterSimulator.h"

#include "members/printers/CardFaceRenderer.h"

namespace dc::printers {

void PrinterSimulator::failCall(const QString &name, int code, int times)
{
    // Queues the code `times` times: failCall("X", -40, 2) makes the next two X calls answer -40;
    // later ones get no scripted answer.
    for (int i = 0; i < times; ++i)
        m_failures[name] << code;
}

QStringList PrinterSimulator::callNames() const
{
    QStringList names;
    for (const QString &c : calls)
        names << c.section(QLatin1Char('('), 0, 0);
    return names;
}

std::optional<int> PrinterSimulator::enter(const QString &name, const QStringList &args)
{
    calls << name + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
    // The removal happens before the failure lookup, so the call that takes the card away can
    // still return its scripted code.
    if (!m_removeOn.isEmpty() && m_removeOn == name) {
        m_removeOn.clear();
        m_card.reset();
    }
    // operator[] adds an empty queue for names never scripted, which then give std::nullopt.
    QList<int> &due = m_failures[name];
    if (due.isEmpty())
        return std::nullopt;
    return due.takeFirst();
}

void PrinterSimulator::printFace(const QList<PlacedLine> &lines)
{
    // With no card held, the printed lines are dropped.
    if (!m_card)
        return;
    m_card->printed = lines;
    m_card->face = renderCardFace(lines);
}

} // namespace dc::printers

/*
 * Simulates the ABS1231 machine's calls: each call hands its name and arguments to enter, which
 * may supply a code that is returned in place of 0, and answer fills the status with a once-only
 * forced status or with the call's normal status. A card becomes inside only after a mode '2' read
 * sets the waiting flag and a later CRWLEnq finds a card. Reads, writes and printed lines touch
 * the card only while it is inside. Printed lines collect until the last-line flag and then print
 * as one face, and discharge clears the inside flag and counts the card as given back.
 */
#include "members/printers/SimulatedAbs1231Port.h"

#include "members/printers/CardFaceRenderer.h"

namespace dc::printers {

namespace {
QString n(int v) { return QString::number(v); }
QString ch(char c) { return QString(QLatin1Char(c)); }
} // namespace

char SimulatedAbs1231Port::position() const
{
    // slotPolls is checked first, so a card left in the slot reports '4' even when a card is also
    // inside; otherwise '1' for inside and '0' for empty.
    return slotPolls > 0 ? '4' : m_inside ? '1' : '0';
}

int SimulatedAbs1231Port::answer(const QString &name, const QStringList &args, QByteArray &status,
                                 const QByteArray &normal)
{
    // The status is filled even when enter supplies a failure code, and take removes a forced
    // status so it applies to one call only.
    const std::optional<int> failure = enter(name, args);
    status = m_forced.contains(name) ? m_forced.take(name) : normal;
    return failure.value_or(0);
}

int SimulatedAbs1231Port::CRWInitialize2(int port, int baud, int a, int b, int timeout)
{
    QByteArray status;
    return answer(QStringLiteral("CRWInitialize2"), {n(port), n(baud), n(a), n(b), n(timeout)}, status, {});
}

int SimulatedAbs1231Port::CRWSetCommunicateRetry(int retries)
{
    QByteArray status;
    return answer(QStringLiteral("CRWSetCommunicateRetry"), {n(retries)}, status, {});
}

int SimulatedAbs1231Port::CRWLInitialize2(QByteArray &status, char a, char b)
{
    return answer(QStringLiteral("CRWLInitialize2"), {ch(a), ch(b)}, status, QByteArray(1, position()) + "00");
}

int SimulatedAbs1231Port::CRWLReadStatus(QByteArray &status)
{
    // The poll is used up before the position is built: with slotPolls 2, the first poll lowers it
    // to 1 and reports '4', and the second lowers it to 0 and reports the card's real position.
    if (slotPolls > 0)
        --slotPolls;
    return answer(QStringLiteral("CRWLReadStatus"), {}, status, QByteArray(1, position()) + "00");
}

int SimulatedAbs1231Port::CRWLSetPrint2(QByteArray &status, char a, char b, char c, char d)
{
    return answer(QStringLiteral("CRWLSetPrint2"), {ch(a), ch(b), ch(c), ch(d)}, status,
                  QByteArray(1, position()) + "00");
}

int SimulatedAbs1231Port::CRWLReadData2(QByteArray &status, char mode, char b, char c, QByteArray &buffer)
{
    // Mode '2' only arms the wait, with status "004" and no data; the card is drawn in by the next
    // CRWLEnq that finds one.
    if (mode == '2') {
        m_waiting = true;
        return answer(QStringLiteral("CRWLReadData2"), {ch(mode), ch(b), ch(c)}, status, "004");
    }
    const int r = answer(QStringLiteral("CRWLReadData2"), {ch(mode), ch(b), ch(c)}, status,
                         m_inside && hasCard() ? "100" : "018");
    if (r == 0 && m_inside && hasCard())
        buffer = card()->magnetic.leftJustified(kAbsFieldBytes, ' ', true);
    return r;
}

int SimulatedAbs1231Port::CRWLEnq(QByteArray &status, QByteArray &)
{
    // Without a card the waiting flag stays set, so a card placed later is drawn in by a later
    // CRWLEnq.
    if (m_waiting && hasCard()) {
        m_waiting = false;
        m_inside = true;
    }
    return answer(QStringLiteral("CRWLEnq"), {}, status, m_inside ? "100" : "004");
}

int SimulatedAbs1231Port::CRWLWriteData2(QByteArray &status, char a, char b, char c, const QByteArray &field)
{
    // Whether the card is inside is taken before answer, and the magnetic data changes only when
    // answer returns 0.
    const bool in = m_inside && hasCard();
    const int r = answer(QStringLiteral("CRWLWriteData2"), {ch(a), ch(b), ch(c), QString::fromLatin1(field)}, status,
                         in ? "100" : "028");
    if (r == 0 && in)
        card()->magnetic = field;
    return r;
}

int SimulatedAbs1231Port::CRWLPrintL(QByteArray &status, char lastFlag, char firstFlag, quint8 lineNumber,
                                     const QByteArray &line)
{
    const bool in = m_inside && hasCard();
    // The first four bytes of each line are skipped and trailing spaces dropped, so recorded
    // arguments and the printed text carry no padding.
    QString text = fromGbk(line.mid(4));
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    const int r = answer(QStringLiteral("CRWLPrintL"), {ch(lastFlag), ch(firstFlag), n(lineNumber), text}, status,
                         in ? "100" : "058");
    if (r != 0 || !in)
        return r;
    if (firstFlag == '0')
        m_lines.clear();
    m_lines << PlacedLine{10, 10 + (lineNumber - 1) * 20, kAbsLineDirection, text};
    if (lastFlag == '0')
        printFace(m_lines);
    return r;
}

int SimulatedAbs1231Port::CRWLDischargeCard(QByteArray &status)
{
    const int r = answer(QStringLiteral("CRWLDischargeCard"), {}, status, "000");
    // The status is "000" whether or not a card is inside, but only an inside card is counted, so
    // a second discharge adds nothing.
    if (r == 0 && m_inside) {
        m_inside = false;
        ++givenBack;
    }
    return r;
}

int SimulatedAbs1231Port::CRWTerminate()
{
    QByteArray status;
    return answer(QStringLiteral("CRWTerminate"), {}, status, {});
}

} // namespace dc::printers

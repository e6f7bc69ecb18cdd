/*
 * Simulates the Natec printer and its RF module. Each call asks enter for a scripted code and
 * returns it when there is one. Otherwise calls that need a card go through cardCall, which picks
 * an ok or a no-card answer from hasCard, and the rest return a fixed default. Printing has two
 * stages: text outs collect on a page, P_ReWritePrint copies the page into the print buffer, and
 * ReWritePrint puts that buffer on the card face. Magnetic and chip data on the card change only
 * when the call succeeds.
 */
#include "members/printers/SimulatedNatecPort.h"

namespace dc::printers {

namespace {
QString n(int v) { return QString::number(v); }
constexpr int kFailed = -1;
} // namespace

// A scripted code wins even with a card present. The ReWrite calls pass 0 and -1 as ok and
// no-card, while ReadCard and WriteCard pass 1 and 0, so success is positive there.
int SimulatedNatecPort::cardCall(const QString &name, const QStringList &args, int ok, int noCard)
{
    const auto f = enter(name, args);
    return f ? *f : hasCard() ? ok : noCard;
}

int SimulatedNatecPort::ReWriteStartUp()
{
    return enter(QStringLiteral("ReWriteStartUp")).value_or(0);
}

int SimulatedNatecPort::ReWriteConnect(const QString &deviceName)
{
    // Unscripted, the connection answers 1, which callers receive as the handle.
    return enter(QStringLiteral("ReWriteConnect"), {deviceName}).value_or(1);
}

bool SimulatedNatecPort::ReWriteDisConnect(int handle)
{
    // A scripted 0 becomes false; the default 1 or any other code becomes true.
    return enter(QStringLiteral("ReWriteDisConnect"), {n(handle)}).value_or(1) != 0;
}

int SimulatedNatecPort::ReWriteLED(int handle, int lamp, int on)
{
    return enter(QStringLiteral("ReWriteLED"), {n(handle), n(lamp), n(on)}).value_or(0);
}

int SimulatedNatecPort::ReWriteBuzzer(int handle, int a, int b, int c)
{
    return enter(QStringLiteral("ReWriteBuzzer"), {n(handle), n(a), n(b), n(c)}).value_or(0);
}

int SimulatedNatecPort::ReWriteWaitForCard(int handle)
{
    return cardCall(QStringLiteral("ReWriteWaitForCard"), {n(handle)}, 0, kFailed);
}

int SimulatedNatecPort::ReWriteCardMove(int handle, int where)
{
    return cardCall(QStringLiteral("ReWriteCardMove"), {n(handle), n(where)}, 0, kFailed);
}

int SimulatedNatecPort::ReWriteCardOut(int handle)
{
    // A give-back is counted on any 0 result, even when no card is in.
    const int r = enter(QStringLiteral("ReWriteCardOut"), {n(handle)}).value_or(0);
    if (r == 0)
        ++givenBack;
    return r;
}

int SimulatedNatecPort::ReWriteReadMagnetic(int handle, int &track, int &length, QByteArray &buffer)
{
    const int r = cardCall(QStringLiteral("ReWriteReadMagnetic"), {n(handle), n(track)}, 0, kFailed);
    if (r == 0) {
        // The buffer is always 256 bytes, NUL-padded or cut, while length reports the track's own
        // size, for example 37 for a 37-byte track.
        buffer = card()->track2.leftJustified(256, '\0', true);
        length = int(card()->track2.size());
    }
    return r;
}

int SimulatedNatecPort::ReWriteWriteMagnetic(int handle, int track, int length, const QByteArray &data)
{
    const int r = cardCall(QStringLiteral("ReWriteWriteMagnetic"),
                           {n(handle), n(track), n(length), QString::fromLatin1(data)}, 0, kFailed);
    // Only the first length bytes are stored; a length past the data's end stores all of it.
    if (r == 0)
        card()->track2 = data.left(length);
    return r;
}

int SimulatedNatecPort::ReWriteClearBuffer(int handle)
{
    const int r = enter(QStringLiteral("ReWriteClearBuffer"), {n(handle)}).value_or(0);
    // Only the print buffer is emptied; the page keeps its lines.
    if (r == 0)
        m_printBuffer.clear();
    return r;
}

int SimulatedNatecPort::P_ReWriteClear()
{
    const int r = enter(QStringLiteral("P_ReWriteClear")).value_or(0);
    if (r == 0)
        m_page.clear();
    return r;
}

int SimulatedNatecPort::P_ReWriteTextOut(int x, int y, const QString &font, int size, int style, int angle,
                                         const QByteArray &text)
{
    const int r = enter(QStringLiteral("P_ReWriteTextOut"),
                        {n(x), n(y), font, n(size), n(style), n(angle), fromGbk(text)})
                      .value_or(0);
    // An angle of 0 is recorded as direction 3; any other angle is kept as given.
    if (r == 0)
        m_page << PlacedLine{x, y, angle == 0 ? 3 : angle, fromGbk(text)};
    return r;
}

int SimulatedNatecPort::P_ReWritePrint(int handle)
{
    const int r = enter(QStringLiteral("P_ReWritePrint"), {n(handle)}).value_or(0);
    // The page is copied, so later text outs do not change what ReWritePrint prints until the next
    // P_ReWritePrint.
    if (r == 0)
        m_printBuffer = m_page;
    return r;
}

int SimulatedNatecPort::ReWriteEraseCard(int handle)
{
    const int r = cardCall(QStringLiteral("ReWriteEraseCard"), {n(handle)}, 0, kFailed);
    if (r == 0) {
        // Erasing drops both the face image and the printed lines.
        card()->face = QImage();
        card()->printed.clear();
    }
    return r;
}

int SimulatedNatecPort::ReWritePrint(int handle)
{
    const int r = cardCall(QStringLiteral("ReWritePrint"), {n(handle)}, 0, kFailed);
    // Prints the buffer last captured by P_ReWritePrint, which is empty after ReWriteClearBuffer.
    if (r == 0)
        printFace(m_printBuffer);
    return r;
}

void SimulatedNatecPort::ReaderReset()
{
    enter(QStringLiteral("ReaderReset"));
}

int SimulatedNatecPort::AutoFind()
{
    // Unscripted, the search answers 3.
    return enter(QStringLiteral("AutoFind")).value_or(3);
}

int SimulatedNatecPort::OpenComm(int port)
{
    return enter(QStringLiteral("OpenComm"), {n(port)}).value_or(1);
}

int SimulatedNatecPort::ReadCard(int a, int b, QByteArray &, QByteArray &data)
{
    // The chip data is returned NUL-padded or cut to 256 bytes, and only for a positive result.
    const int r = cardCall(QStringLiteral("ReadCard"), {n(a), n(b)}, 1, 0);
    if (r > 0)
        data = card()->chip.leftJustified(256, '\0', true);
    return r;
}

int SimulatedNatecPort::WriteCard(int a, int b, const QByteArray &data)
{
    const int r = cardCall(QStringLiteral("WriteCard"), {n(a), n(b), QString::fromLatin1(data)}, 1, 0);
    // The whole data is stored; no length is applied.
    if (r > 0)
        card()->chip = data;
    return r;
}

void SimulatedNatecPort::CloseComm()
{
    enter(QStringLiteral("CloseComm"));
}

} // namespace dc::printers

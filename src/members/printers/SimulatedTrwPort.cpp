/*
 * Simulates the TRW printer. Each call hands its arguments to enter, and a scripted code is
 * returned at once. Otherwise calls that need a card answer kNoCard without one and kTrwOk with
 * one. Void calls ignore enter's result but still change state. A magnetic write takes two steps,
 * JISSecondTrackDataSetting then MagneticStripeWrite, and text set by PrintCharacterDataSetting is
 * printed by ErasePrintDischarge. RFID sector reads and block writes also require the key member
 * to match the key passed in.
 */
#include "members/printers/SimulatedTrwPort.h"

namespace dc::printers {

namespace {
QString n(int v) { return QString::number(v); }
// Byte arguments are recorded as text through fromGbk.
QString b(const QByteArray &v) { return fromGbk(v); }
} // namespace

int SimulatedTrwPort::CommOpen(int port, int baud)
{
    // Unscripted, opening answers 1, which callers receive as the handle.
    return enter(QStringLiteral("CommOpen"), {n(port), n(baud)}).value_or(1);
}

void SimulatedTrwPort::CommClose(int handle)
{
    enter(QStringLiteral("CommClose"), {n(handle)});
}

int SimulatedTrwPort::CardInOver(int handle, int timeout)
{
    const auto f = enter(QStringLiteral("CardInOver"), {n(handle), n(timeout)});
    return f ? *f : hasCard() ? kTrwOk : kNoCard;
}

void SimulatedTrwPort::CancalCardIn(int handle, int mode)
{
    enter(QStringLiteral("CancalCardIn"), {n(handle), n(mode)});
}

void SimulatedTrwPort::Reset(int handle, int mode)
{
    enter(QStringLiteral("Reset"), {n(handle), n(mode)});
    // A give-back is counted on every call, with or without a card and whatever enter returns.
    ++givenBack;
}

int SimulatedTrwPort::SecondTrackRead(int handle, QByteArray &buffer, int timeout)
{
    const auto f = enter(QStringLiteral("SecondTrackRead"), {n(handle), n(timeout)});
    if (f)
        return *f;
    if (!hasCard())
        return kNoCard;
    buffer = card()->track2;
    // An empty second track answers kTrwNoTrack2 instead of kTrwOk, and the buffer is still set to
    // the empty track.
    return buffer.isEmpty() ? kTrwNoTrack2 : kTrwOk;
}

int SimulatedTrwPort::ThirdTrackRead(int handle, QByteArray &buffer, int timeout)
{
    const auto f = enter(QStringLiteral("ThirdTrackRead"), {n(handle), n(timeout)});
    if (f)
        return *f;
    if (!hasCard())
        return kNoCard;
    buffer = card()->track3;
    // The third track is returned with kTrwOk even when it is empty.
    return kTrwOk;
}

int SimulatedTrwPort::RfidCardRequestAndReadNum(int handle, QByteArray &serial, int timeout)
{
    const auto f = enter(QStringLiteral("RfidCardRequestAndReadNum"), {n(handle), n(timeout)});
    if (f)
        return *f;
    if (!hasCard())
        return kNoCard;
    serial = card()->serialHex.toLatin1();
    return kTrwOk;
}

int SimulatedTrwPort::RfidCardRequestAndReadDataSector(int handle, int a, int sector, int b_, const QByteArray &k,
                                                       QByteArray &buffer, int timeout)
{
    const auto f = enter(QStringLiteral("RfidCardRequestAndReadDataSector"),
                         {n(handle), n(a), n(sector), n(b_), b(k), n(timeout)});
    if (f)
        return *f;
    // Only sectors 0 to 2 exist. A wrong key or an out-of-range sector gives the same code as a
    // missing card; for example, sector 3 gives 41.
    if (!hasCard() || sector < 0 || sector > 2 || k != key)
        return kNoCard;
    buffer = card()->rfidBlocks[sector];
    return kTrwOk;
}

int SimulatedTrwPort::RfidCardRequestAndWriteData(int handle, int a, int b_, const QByteArray &k,
                                                  const QByteArray &block, int timeout)
{
    const auto f = enter(QStringLiteral("RfidCardRequestAndWriteData"),
                         {n(handle), n(a), n(b_), b(k), QString::fromLatin1(block.toHex()), n(timeout)});
    if (f)
        return *f;
    // The block must be exactly 16 bytes, and it always lands in block 0 whatever the other
    // arguments say.
    if (!hasCard() || k != key || block.size() != 16)
        return kNoCard;
    card()->rfidBlocks[0] = block;
    return kTrwOk;
}

void SimulatedTrwPort::JISSecondTrackDataSetting(int handle, const QByteArray &text, int length, int timeout)
{
    enter(QStringLiteral("JISSecondTrackDataSetting"), {n(handle), b(text), n(length), n(timeout)});
    // The pending track is set after enter, even when a scripted code is supplied, because the
    // void call ignores it.
    m_pendingTrack = text.left(length);
}

int SimulatedTrwPort::MagneticStripeWrite(int handle, int a, int b_)
{
    const auto f = enter(QStringLiteral("MagneticStripeWrite"), {n(handle), n(a), n(b_)});
    if (f)
        return *f;
    if (!hasCard())
        return kNoCard;
    card()->track2 = m_pendingTrack;
    return kTrwOk;
}

void SimulatedTrwPort::PrintBufferClear(int handle, int timeout)
{
    enter(QStringLiteral("PrintBufferClear"), {n(handle), n(timeout)});
    // The buffer is emptied whatever enter returns.
    m_buffer.clear();
}

void SimulatedTrwPort::PrintCharacterDataSetting(int handle, int direction, int x, int y, const QByteArray &text,
                                                 int length, int timeout)
{
    enter(QStringLiteral("PrintCharacterDataSetting"),
          {n(handle), n(direction), n(x), n(y), b(text), n(length), n(timeout)});
    // Only the first length bytes of the text are kept.
    m_buffer << PlacedLine{x, y, direction, fromGbk(text.left(length))};
}

int SimulatedTrwPort::ErasePrintDischarge(int handle, int a, int b_, int c, int timeout)
{
    const auto f = enter(QStringLiteral("ErasePrintDischarge"), {n(handle), n(a), n(b_), n(c), n(timeout)});
    if (f)
        return *f;
    if (!hasCard())
        return kNoCard;
    // The buffer is not cleared, so a second print repeats the same lines.
    printFace(m_buffer);
    ++givenBack;
    return kTrwOk;
}

} // namespace dc::printers

/*
 * Simulates the Star printer. Every call resets the status to 0 and asks enter for a scripted
 * code. Calls that need a card answer kNoCard without one. Track writes take two steps:
 * SettingTrackBuf keeps the pending data and WriteTrack copies it to the card. Print text collects
 * from SettingPrintChar until PrintDischarge prints it, while EraseDischarge wipes the face; both
 * count the card as given back.
 */
#include "members/printers/SimulatedStarPort.h"

namespace dc::printers {

namespace {
QString n(int v) { return QString::number(v); }
} // namespace

int SimulatedStarPort::cardCall(const QString &name, const QStringList &args)
{
    const auto f = enter(name, args);
    // A scripted code wins over the card check.
    return f ? *f : hasCard() ? 0 : kNoCard;
}

int SimulatedStarPort::OpenCom(int port, int dataBits, int parity, int stopBits, int baud)
{
    return enter(QStringLiteral("OpenCom"), {n(port), n(dataBits), n(parity), n(stopBits), n(baud)}).value_or(0);
}

void SimulatedStarPort::CloseCom(int port)
{
    enter(QStringLiteral("CloseCom"), {n(port)});
}

int SimulatedStarPort::ReSet(int &status, int timeout)
{
    status = 0;
    const int r = enter(QStringLiteral("ReSet"), {n(timeout)}).value_or(0);
    // Any result below kStarFirstError counts a give-back, even with no card in; a scripted error
    // code does not.
    if (r < kStarFirstError)
        ++givenBack;
    return r;
}

int SimulatedStarPort::Read(int track, QByteArray &buffer, int &status, int timeout)
{
    status = 0;
    const int r = cardCall(QStringLiteral("Read"), {n(track), n(timeout)});
    if (r == 0)
        buffer = card()->track2;
    return r;
}

int SimulatedStarPort::CardRearSide(int &status, int timeout)
{
    status = 0;
    return cardCall(QStringLiteral("CardRearSide"), {n(timeout)});
}

int SimulatedStarPort::MF_Read(const QByteArray &p, QByteArray &buffer, int &status, int timeout)
{
    status = 0;
    int r = cardCall(QStringLiteral("MF_Read"), {QString::fromLatin1(p), n(timeout)});
    // The parameter is checked after cardCall, so a scripted code or a no-card answer takes
    // precedence; a mismatch answers 36994 and returns no data.
    if (r == 0 && p != parameter)
        r = 36994;
    if (r == 0)
        buffer = card()->chip;
    return r;
}

int SimulatedStarPort::SettingTrackBuf(int track, const QByteArray &data, int length, int &status, int timeout)
{
    status = 0;
    // The pending track is kept before enter runs, so it is set even when a scripted failure is
    // returned.
    m_pendingTrack = data.left(length);
    return enter(QStringLiteral("SettingTrackBuf"), {n(track), QString::fromLatin1(data), n(length), n(timeout)})
        .value_or(0);
}

int SimulatedStarPort::WriteTrack(int a, int b, int &status, int timeout)
{
    status = 0;
    const int r = cardCall(QStringLiteral("WriteTrack"), {n(a), n(b), n(timeout)});
    if (r == 0)
        card()->track2 = m_pendingTrack;
    return r;
}

int SimulatedStarPort::MF_Write(const QByteArray &p, const QByteArray &data, int length, int &status, int timeout)
{
    status = 0;
    int r = cardCall(QStringLiteral("MF_Write"), {QString::fromLatin1(p), QString::fromLatin1(data), n(length), n(timeout)});
    if (r == 0 && p != parameter)
        r = 36994;
    // The whole data is stored whatever length says.
    if (r == 0)
        card()->chip = data;
    return r;
}

int SimulatedStarPort::ClrPrtExpBuf(int &status, int timeout)
{
    status = 0;
    // The buffer is emptied before enter, so a scripted failure still clears it.
    m_buffer.clear();
    return enter(QStringLiteral("ClrPrtExpBuf"), {n(timeout)}).value_or(0);
}

int SimulatedStarPort::SettingPrintChar(int mode, int x, int y, const QByteArray &text, int &status, int timeout)
{
    status = 0;
    const int r = enter(QStringLiteral("SettingPrintChar"), {n(mode), n(x), n(y), fromGbk(text), n(timeout)}).value_or(0);
    // The mode is recorded as the line's direction.
    if (r == 0)
        m_buffer << PlacedLine{x, y, mode, fromGbk(text)};
    return r;
}

int SimulatedStarPort::EraseDischarge(int &status, int timeout)
{
    status = 0;
    const int r = cardCall(QStringLiteral("EraseDischarge"), {n(timeout)});
    if (r == 0) {
        card()->face = QImage();
        card()->printed.clear();
        // The give-back is counted only when the erase succeeds.
        ++givenBack;
    }
    return r;
}

int SimulatedStarPort::PrintDischarge(int mode, int &status, int timeout)
{
    status = 0;
    const int r = cardCall(QStringLiteral("PrintDischarge"), {n(mode), n(timeout)});
    if (r == 0) {
        printFace(m_buffer);
        ++givenBack;
    }
    return r;
}

} // namespace dc::printers

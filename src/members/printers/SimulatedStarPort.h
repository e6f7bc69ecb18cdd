/*
 * Declares the simulated Star machine, which overrides each StarPort call and keeps the M1
 * parameter a card accepts, a pending track and a print buffer.
 */
#pragma once

#include "members/printers/PrinterSimulator.h"
#include "members/printers/StarPort.h"

namespace dc::printers {

// The Star printer simulated: 36993 (time-out) where no card is in.
class SimulatedStarPort : public StarPort, public PrinterSimulator {
public:
    // At or above kStarFirstError, so calls judged by that threshold treat a missing card as an
    // error.
    static constexpr int kNoCard = 36993;
    // MF_Read and MF_Write compare it byte for byte with their own parameter argument and answer
    // 36994 when the two differ.
    QByteArray parameter;  // the M1 parameter text the card accepts

    int OpenCom(int port, int dataBits, int parity, int stopBits, int baud) override;
    void CloseCom(int port) override;
    int ReSet(int &status, int timeout) override;
    int Read(int track, QByteArray &buffer, int &status, int timeout) override;
    int CardRearSide(int &status, int timeout) override;
    int MF_Read(const QByteArray &parameter, QByteArray &buffer, int &status, int timeout) override;
    int SettingTrackBuf(int track, const QByteArray &data, int length, int &status, int timeout) override;
    int WriteTrack(int a, int b, int &status, int timeout) override;
    int MF_Write(const QByteArray &parameter, const QByteArray &data, int length, int &status, int timeout) override;
    int ClrPrtExpBuf(int &status, int timeout) override;
    int SettingPrintChar(int mode, int x, int y, const QByteArray &text, int &status, int timeout) override;
    int EraseDischarge(int &status, int timeout) override;
    int PrintDischarge(int mode, int &status, int timeout) override;

private:
    // A scripted code first, else 0 with a card and kNoCard without one.
    int cardCall(const QString &name, const QStringList &args);
    // Kept by SettingTrackBuf, cut to its length; WriteTrack copies it to the card, and the value
    // stays for later writes.
    QByteArray m_pendingTrack;
    // Lines from SettingPrintChar, emptied only by ClrPrtExpBuf.
    QList<PlacedLine> m_buffer;
};

} // namespace dc::printers

/*
 * Declares the simulated Natec machine, which overrides each NatecPort call and keeps its print
 * text in two stages beside the card state held by PrinterSimulator.
 */
#pragma once

#include "members/printers/NatecPort.h"
#include "members/printers/PrinterSimulator.h"

namespace dc::printers {

// The Natec printer and its RF module simulated; a scripted failure code
// replaces the call's answer (for ReWriteDisConnect: 0 is false).
class SimulatedNatecPort : public NatecPort, public PrinterSimulator {
public:
    int ReWriteStartUp() override;
    int ReWriteConnect(const QString &deviceName) override;
    bool ReWriteDisConnect(int handle) override;
    int ReWriteLED(int handle, int lamp, int on) override;
    int ReWriteBuzzer(int handle, int a, int b, int c) override;
    int ReWriteWaitForCard(int handle) override;
    int ReWriteCardMove(int handle, int where) override;
    int ReWriteCardOut(int handle) override;
    int ReWriteReadMagnetic(int handle, int &track, int &length, QByteArray &buffer) override;
    int ReWriteWriteMagnetic(int handle, int track, int length, const QByteArray &data) override;
    int ReWriteClearBuffer(int handle) override;
    int P_ReWriteClear() override;
    int P_ReWriteTextOut(int x, int y, const QString &font, int size, int style, int angle,
                         const QByteArray &text) override;
    int P_ReWritePrint(int handle) override;
    int ReWriteEraseCard(int handle) override;
    int ReWritePrint(int handle) override;

    void ReaderReset() override;
    int AutoFind() override;
    int OpenComm(int port) override;
    int ReadCard(int a, int b, QByteArray &buffer, QByteArray &data) override;
    int WriteCard(int a, int b, const QByteArray &data) override;
    void CloseComm() override;

private:
    // The shared answer of calls that need a card: a scripted code first, else ok when a card is
    // in and noCard otherwise.
    int cardCall(const QString &name, const QStringList &args, int ok, int noCard);
    // Lines placed by P_ReWriteTextOut since the last P_ReWriteClear.
    QList<PlacedLine> m_page;
    // The page as copied by P_ReWritePrint. ReWritePrint puts this on the face, and
    // ReWriteClearBuffer empties it.
    QList<PlacedLine> m_printBuffer;
};

} // namespace dc::printers

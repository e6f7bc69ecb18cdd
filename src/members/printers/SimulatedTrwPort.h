/*
 * Declares the simulated TRW machine, which overrides each TrwPort call and keeps the RFID key a
 * card accepts, a pending track and a print buffer.
 */
#pragma once

#include "members/printers/PrinterSimulator.h"
#include "members/printers/TrwPort.h"

namespace dc::printers {

// The TRW printer simulated: answers 41 where no card is in.
class SimulatedTrwPort : public TrwPort, public PrinterSimulator {
public:
    // Also returned for a wrong key, a sector outside 0 to 2 and an RFID block that is not 16
    // bytes.
    static constexpr int kNoCard = 41;
    // Compared byte for byte with the key given to the RFID sector read and block write calls.
    QByteArray key;  // the RFID key the card accepts

    int CommOpen(int port, int baud) override;
    void CommClose(int handle) override;
    int CardInOver(int handle, int timeout) override;
    void CancalCardIn(int handle, int mode) override;
    void Reset(int handle, int mode) override;
    int SecondTrackRead(int handle, QByteArray &buffer, int timeout) override;
    int ThirdTrackRead(int handle, QByteArray &buffer, int timeout) override;
    int RfidCardRequestAndReadNum(int handle, QByteArray &serial, int timeout) override;
    int RfidCardRequestAndReadDataSector(int handle, int a, int sector, int b, const QByteArray &key,
                                         QByteArray &buffer, int timeout) override;
    int RfidCardRequestAndWriteData(int handle, int a, int b, const QByteArray &key, const QByteArray &block,
                                    int timeout) override;
    void JISSecondTrackDataSetting(int handle, const QByteArray &text, int length, int timeout) override;
    int MagneticStripeWrite(int handle, int a, int b) override;
    void PrintBufferClear(int handle, int timeout) override;
    void PrintCharacterDataSetting(int handle, int direction, int x, int y, const QByteArray &text, int length,
                                   int timeout) override;
    int ErasePrintDischarge(int handle, int a, int b, int c, int timeout) override;

private:
    // Set by JISSecondTrackDataSetting, cut to its length, and written to the card by
    // MagneticStripeWrite.
    QByteArray m_pendingTrack;
    // Lines from PrintCharacterDataSetting since the last PrintBufferClear; ErasePrintDischarge
    // prints them.
    QList<PlacedLine> m_buffer;
};

} // namespace dc::printers

/*
 * Declares the device calls the TRW printer classes make, as pure virtual methods, so the printer
 * logic works against this interface and not against the library itself. Every call except
 * CommOpen takes the handle that CommOpen returned. Integer results are judged against the two
 * constants declared after the class.
 */
#pragma once

#include <QByteArray>

namespace dc::printers {

// The calls of the TRW rewritable card printer's library, with the
// arguments the printer classes send. 32 is success; SecondTrackRead
// answers 35 when track 2 holds nothing.
class TrwPort {
public:
    virtual ~TrwPort() = default;
    virtual int CommOpen(int port, int baud) = 0;                       // handle, 0 = failure
    virtual void CommClose(int handle) = 0;
    virtual int CardInOver(int handle, int timeout) = 0;
    virtual void CancalCardIn(int handle, int mode) = 0;
    virtual void Reset(int handle, int mode) = 0;                       // gives the card back
    // Track reads fill `buffer` with the track's bytes, which TrwPrinter turns into Latin-1 text
    // and trims.
    virtual int SecondTrackRead(int handle, QByteArray &buffer, int timeout) = 0;
    virtual int ThirdTrackRead(int handle, QByteArray &buffer, int timeout) = 0;
    virtual int RfidCardRequestAndReadNum(int handle, QByteArray &serial, int timeout) = 0;
    // The sector argument picks the block TrwPrinter reads: sector 0 for the number, then sectors
    // 1 and 2 as fallbacks while the number is still empty.
    virtual int RfidCardRequestAndReadDataSector(int handle, int a, int sector, int b, const QByteArray &key,
                                                 QByteArray &buffer, int timeout) = 0;
    virtual int RfidCardRequestAndWriteData(int handle, int a, int b, const QByteArray &key, const QByteArray &block,
                                            int timeout) = 0;
    virtual void JISSecondTrackDataSetting(int handle, const QByteArray &text, int length, int timeout) = 0;
    virtual int MagneticStripeWrite(int handle, int a, int b) = 0;
    virtual void PrintBufferClear(int handle, int timeout) = 0;
    virtual void PrintCharacterDataSetting(int handle, int direction, int x, int y, const QByteArray &text,
                                           int length, int timeout) = 0;
    virtual int ErasePrintDischarge(int handle, int a, int b, int c, int timeout) = 0;
};

inline constexpr int kTrwOk = 32;
inline constexpr int kTrwNoTrack2 = 35;

} // namespace dc::printers

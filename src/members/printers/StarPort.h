#pragma once

#include <QByteArray>

namespace dc::printers {

// The calls of the Star rewritable card printer's library. For ReSet, Read,
// CardRearSide, MF_Read and MF_Write a code of 36864 or more is an error;
// for the other calls any code but 0.
class StarPort {
public:
    virtual ~StarPort() = default;
    virtual int OpenCom(int port, int dataBits, int parity, int stopBits, int baud) = 0;
    virtual void CloseCom(int port) = 0;
    virtual int ReSet(int &status, int timeout) = 0;
    virtual int Read(int track, QByteArray &buffer, int &status, int timeout) = 0;
    virtual int CardRearSide(int &status, int timeout) = 0;
    virtual int MF_Read(const QByteArray &parameter, QByteArray &buffer, int &status, int timeout) = 0;
    virtual int SettingTrackBuf(int track, const QByteArray &data, int length, int &status, int timeout) = 0;
    virtual int WriteTrack(int a, int b, int &status, int timeout) = 0;
    virtual int MF_Write(const QByteArray &parameter, const QByteArray &data, int length, int &status,
                         int timeout) = 0;
    virtual int ClrPrtExpBuf(int &status, int timeout) = 0;
    virtual int SettingPrintChar(int mode, int x, int y, const QByteArray &text, int &status, int timeout) = 0;
    virtual int EraseDischarge(int &status, int timeout) = 0;
    virtual int PrintDischarge(int mode, int &status, int timeout) = 0;
};

inline constexpr int kStarFirstError = 36864;

} // namespace dc::printers

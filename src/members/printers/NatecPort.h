#pragma once

#include <QByteArray>
#include <QString>

namespace dc::printers {

// The calls of the Natec rewritable card printer's library and of its RF
// module. Printer calls answer 0 on success, except ReWriteConnect (a handle
// above 0) and ReWriteDisConnect (true). RF module: AutoFind gives a port
// (0 = none), OpenComm is non-zero on success, ReadCard and WriteCard above
// 0.
class NatecPort {
public:
    virtual ~NatecPort() = default;
    virtual int ReWriteStartUp() = 0;
    virtual int ReWriteConnect(const QString &deviceName) = 0;
    virtual bool ReWriteDisConnect(int handle) = 0;
    virtual int ReWriteLED(int handle, int lamp, int on) = 0;
    virtual int ReWriteBuzzer(int handle, int a, int b, int c) = 0;
    virtual int ReWriteWaitForCard(int handle) = 0;
    virtual int ReWriteCardMove(int handle, int where) = 0;
    virtual int ReWriteCardOut(int handle) = 0;
    virtual int ReWriteReadMagnetic(int handle, int &track, int &length, QByteArray &buffer) = 0;
    virtual int ReWriteWriteMagnetic(int handle, int track, int length, const QByteArray &data) = 0;
    virtual int ReWriteClearBuffer(int handle) = 0;
    virtual int P_ReWriteClear() = 0;
    virtual int P_ReWriteTextOut(int x, int y, const QString &font, int size, int style, int angle,
                                 const QByteArray &text) = 0;
    virtual int P_ReWritePrint(int handle) = 0;
    virtual int ReWriteEraseCard(int handle) = 0;
    virtual int ReWritePrint(int handle) = 0;

    virtual void ReaderReset() = 0;
    virtual int AutoFind() = 0;
    virtual int OpenComm(int port) = 0;
    virtual int ReadCard(int a, int b, QByteArray &buffer, QByteArray &data) = 0;
    virtual int WriteCard(int a, int b, const QByteArray &data) = 0;
    virtual void CloseComm() = 0;
};

} // namespace dc::printers

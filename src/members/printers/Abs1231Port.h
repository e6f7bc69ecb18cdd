#pragma once

#include <QByteArray>

namespace dc::printers {

// The calls of the ABS1231 reader-printer's library. Each fills the
// three-character status (card position, error, command state); 0 is
// success.
class Abs1231Port {
public:
    virtual ~Abs1231Port() = default;
    virtual int CRWInitialize2(int port, int baud, int a, int b, int timeout) = 0;
    virtual int CRWSetCommunicateRetry(int retries) = 0;
    virtual int CRWLInitialize2(QByteArray &status, char a, char b) = 0;
    virtual int CRWLReadStatus(QByteArray &status) = 0;
    virtual int CRWLSetPrint2(QByteArray &status, char a, char b, char c, char d) = 0;
    // mode '2' starts taking a card in; mode '0' reads the 69-byte field.
    virtual int CRWLReadData2(QByteArray &status, char mode, char b, char c, QByteArray &buffer) = 0;
    virtual int CRWLEnq(QByteArray &status, QByteArray &buffer) = 0;
    virtual int CRWLWriteData2(QByteArray &status, char a, char b, char c, const QByteArray &field) = 0;
    virtual int CRWLPrintL(QByteArray &status, char lastFlag, char firstFlag, quint8 lineNumber,
                           const QByteArray &line) = 0;
    virtual int CRWLDischargeCard(QByteArray &status) = 0;
    virtual int CRWTerminate() = 0;
};

inline constexpr int kAbsFieldBytes = 69;

} // namespace dc::printers

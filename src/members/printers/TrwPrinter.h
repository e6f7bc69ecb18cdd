#pragma once

#include "members/printers/TrwPort.h"

#include <QString>

namespace dc::printers {

class DeviceSteps;

// The TRW rewritable card printer: TTRW_print (VisualCardType 5, number on
// track 2 with track 3 as fallback; 6, number in an RFID block) and
// TTRW_RDTCP_print (7, the card known by its RFID serial, nothing written).
// Every operation opens the port and closes it before it returns; every
// failure gives the card back first.
class TrwPrinter {
public:
    TrwPrinter(TrwPort &port, DeviceSteps &steps, int visualCardType);

    // The card's UID in decimal: the card layer sets it before a print and
    // reads it after a read or a print.
    QString UID;

    bool ReadCardNo(QString &cardNo);
    bool PrintCard(int memberId, const QString &changeIdList, int printType, bool promptCard, bool writeNumber,
                   bool verifyCard);
    void ResetPrinter();

private:
    bool serialOnly() const { return m_type == 7; }
    bool rfid() const { return m_type == 6; }
    void setupPort();
    // One read of the card number (tracks or RFID block), with its messages
    // and the card given back on failure. `inPrint` picks the print's texts.
    bool readNumber(QString &cardNo, bool inPrint);
    // The card's serial as TTRW_RDTCP_print numbers it; empty unless 8 digits.
    bool readSerialNumber(QString &cardNo, bool inPrint);
    bool uidCheck(const QString &cardNum);
    bool fail(const QString &message, int resetMode, bool cancel = true);
    // The print once the port is open: write, check and print the card in it.
    bool printInsertedCard(int memberId, const QString &changeIdList, int printType, bool writeNumber, bool verifyCard);
    bool printLines(int memberId, const QString &changeIdList, int printType);

    TrwPort &m_port;
    DeviceSteps &m_steps;
    int m_type;
    int m_portNumber = 0;
    int m_baud = 0;
    int m_handle = 0;
};

// The serial's bytes in reverse order read as an unsigned number, in decimal
// padded to `decimalLength`; false (number unchanged) when the text is not
// `hexLength` long or not hexadecimal.
bool UIDToCardNumber(const QString &hex, QString &number, int hexLength, int decimalLength);

// A text of up to 16 characters in a 16-byte block back to front, and back.
QByteArray ReverseCardBlock(const QByteArray &text);
QByteArray cardBlockText(const QByteArray &block);

// The serial read as a signed 32-bit number, in decimal (FFFFFFFF gives -1).
QString signedSerialText(const QString &hex);

} // namespace dc::printers

#pragma once

#include "members/printers/Abs1231Port.h"

#include <QString>

namespace dc::printers {

class DeviceSteps;

// The ABS1231 reader-printer (VisualCardType 1): the card number in its
// magnetic field, text lines of 30 bytes printed one after another. After
// every read and print the card layer gives the card back (ABSDischarge)
// and releases the machine (ABSClose).
class Abs1231Printer {
public:
    Abs1231Printer(Abs1231Port &port, DeviceSteps &steps);

    // How long the machine waits for a card to leave the slot or to come in.
    static constexpr int kWaitLimitMs = 60000;

    bool ABSOpen();
    bool ABSClose();
    bool ABSWaitCard();
    bool ABSDischarge();
    bool ABSReadCardNumber(QString &cardNo);
    bool ABSPrintVisualCard(int memberId, const QString &changeIdList, int printType, bool writeNumber);
    bool ABSPrintLine(char lastFlag, const QString &text);
    bool ABSCheckResult(int code);

private:
    // A failed call shows its result text; a status whose error and command
    // state both differ from "0" shows the status text.
    bool callChecked(int code, bool bothMustDiffer);
    bool printAfterWait(int memberId, const QString &changeIdList, int printType, bool writeNumber);

    Abs1231Port &m_port;
    DeviceSteps &m_steps;
    QByteArray m_status = "000";
    int m_lineCounter = 0;
};

QString ABSStatusText(char c);
QString ABSErrorText(char c);
QString ABSCommandText(char c);
QString ABSResultText(int code);
// "错误1:" position ";错误2:" error ";错误3:" command ";" (full-width colons
// with `fullWidth`).
QString absStatusMessage(const QByteArray &status, bool fullWidth = false);

} // namespace dc::printers

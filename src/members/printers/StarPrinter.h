#pragma once

#include "members/printers/StarPort.h"

#include <QString>

namespace dc::printers {

class DeviceSteps;

// The Star rewritable card printer: VisualCardType 0 keeps the number on a
// magnetic track, any type no other machine takes on the M1 chip (2 also
// resets the machine when the port opens). A read leaves the port open and
// the card inside until StarReset.
class StarPrinter {
public:
    // `opened` lives as long as the workstation: whether the port is open.
    StarPrinter(StarPort &port, DeviceSteps &steps, int visualCardType, bool &opened);

    bool StarOpen();
    bool StarReset();
    bool StarReadCardNumber(QString &cardNo);
    bool StarPrintVisualCard(int memberId, const QString &changeIdList, int printType, bool promptCard,
                             bool writeNumber, bool verifyCard);

private:
    bool printAfterOpen(int memberId, const QString &changeIdList, int printType, bool promptCard, bool writeNumber,
                        bool verifyCard);
    QByteArray m1Parameter() const;
    int port() const;

    StarPort &m_port;
    DeviceSteps &m_steps;
    int m_type;
    bool &m_opened;
};

// prefix + ",错误号：" + code + the code's text.
QString StarErrorText(int code, const QString &prefix);
void StarErrorMsg(int code, const QString &prefix);

} // namespace dc::printers

#pragma once

#include "members/printers/NatecPort.h"

#include <QString>

namespace dc::printers {

class DeviceSteps;

// The Natec rewritable card printer (VisualCardType 3: number on the RF
// chip through the RF module; 4: on the magnetic stripe). A read or a print
// connects, takes the card in, and gives it back and disconnects before it
// returns.
class NatecPrinter {
public:
    NatecPrinter(NatecPort &port, DeviceSteps &steps, int visualCardType);

    bool NatecOpen();
    bool NatecClose();
    void NatecError(const QString &message, bool led);
    bool NatecWriteRF(const QByteArray &cardData);
    bool NatecWriteMagnetic(const QByteArray &cardData, int length);
    bool NatecReadCardNumber(QString &cardNo);
    bool NatecPrintVisualCard(int memberId, const QString &changeIdList, int printType, bool writeNumber);

private:
    bool readAfterConnect(QString &cardNo);
    bool printAfterConnect(int memberId, const QString &changeIdList, int printType, bool writeNumber);

    NatecPort &m_port;
    DeviceSteps &m_steps;
    int m_type;
    int m_handle = 0;
};

// The printer's device name: the workstation's setting (Oravel.ini, section
// "VisualCard", key "NatecDevice"), cut after its last "\"; empty when unset.
QString natecDeviceName();

} // namespace dc::printers

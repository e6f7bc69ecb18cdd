#pragma once

#include <QString>

namespace dc::platform {

class IniFile;

// Settings and devices name serial ports by number ("COM3", or 3). One rule
// maps every number to a device: a "COMn" key of the "Serial Ports" section
// of the configuration file, else /dev/ttyS(n-1).
struct NumberedPorts {
    static inline const QString kSection = QStringLiteral("Serial Ports");

    // The device of port `number`; empty for numbers below 1.
    static QString device(const IniFile &ini, int number);
    // "COM3" or "com3" -> its device; any other text (a device path) as it stands.
    static QString device(const IniFile &ini, const QString &portText);
    // The number in "COM3"; 0 when the text names no numbered port.
    static int number(const QString &portText);
};

} // namespace dc::platform

/*
 * Maps serial-port names to devices through the "Serial Ports" section of an IniFile, with
 * case-insensitive keys.
 */
#include "platform/NumberedPorts.h"

#include "platform/IniFile.h"

#include <QRegularExpression>

namespace dc::platform {

QString NumberedPorts::device(const IniFile &ini, int number)
{
    if (number < 1)
        return {};
    const QString mapped = ini.value(kSection, QStringLiteral("COM%1").arg(number));
    // Port 3 without a "COM3" entry, or with an empty one, gives /dev/ttyS2.
    return mapped.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(number - 1) : mapped;
}

QString NumberedPorts::device(const IniFile &ini, const QString &portText)
{
    const int n = number(portText);
    return n > 0 ? device(ini, n) : portText.trimmed();
}

int NumberedPorts::number(const QString &portText)
{
    // Only one to three digits match, so "COM1234" and "COM0" yield 0, and device() returns such
    // text trimmed as it stands.
    static const QRegularExpression com(QStringLiteral("^\\s*COM([0-9]{1,3})\\s*$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(portText);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace dc::platform

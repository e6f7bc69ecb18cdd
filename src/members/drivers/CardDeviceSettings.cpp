/*
 * Reads the card devices' section of the workstation's configuration file, and maps numbered
 * serial ports to devices through the same file. Each call reloads the file, so edits take effect
 * on the next load or lookup.
 */
#include "members/drivers/CardDeviceSettings.h"

#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/NumberedPorts.h"

#include <QRegularExpression>

namespace dc::drivers {

namespace {

platform::IniFile configuration()
{
    platform::IniFile ini(AppPaths::configFile());
    ini.load();
    return ini;
}

QByteArray hexCode(const QString &text, const QByteArray &fallback)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]*$"));
    const QString t = text.trimmed();
    // A code must be hex with exactly twice the default's byte count. Otherwise the default is
    // kept; for a six-byte default, an eleven-character entry is ignored.
    if (t.size() != fallback.size() * 2 || !hex.match(t).hasMatch())
        return fallback;
    return QByteArray::fromHex(t.toLatin1());
}

} // namespace

CardDeviceSettings CardDeviceSettings::load()
{
    const platform::IniFile ini = configuration();
    CardDeviceSettings s;
    s.pcscReader = ini.value(kSection, QStringLiteral("PcscReader")).trimmed();
    // The current default is passed as the fallback, so only a well-formed entry replaces it.
    s.m1KeyA = hexCode(ini.value(kSection, QStringLiteral("M1KeyA")), s.m1KeyA);
    s.sle4442Code = hexCode(ini.value(kSection, QStringLiteral("SLE4442Code")), s.sle4442Code);
    return s;
}

QString CardDeviceSettings::serialDevice(const QString &portText)
{
    return platform::NumberedPorts::device(configuration(), portText);
}

QString CardDeviceSettings::serialDevice(int portNumber)
{
    return platform::NumberedPorts::device(configuration(), portNumber);
}

} // namespace dc::drivers

#include "core/settings/VersionText.h"

#include <QStringList>

namespace dc {

QString versionTextOf(const QString &version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    bool okMajor = false;
    bool okMinor = false;
    const int major = parts.value(0).toInt(&okMajor);
    const int minor = parts.value(1).toInt(&okMinor);
    // Both of the first two parts must be numbers, so "3" or "3.x" gives an empty string.
    if (!okMajor || !okMinor)
        return {};
    return QStringLiteral("Version %1.%2").arg(major).arg(minor);
}

} // namespace dc

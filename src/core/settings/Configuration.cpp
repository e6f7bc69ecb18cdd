#include "core/settings/Configuration.h"

#include "core/settings/CodeLibrary.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace dc {

// Builds connection settings from the database section of an ini file. The sealed Password must
// open, or the whole read fails.
bool DatabaseConfiguration::read(const QString &iniPath, db::ConnectionSettings *out, QString *error)
{
    platform::IniFile ini(iniPath);
    if (!ini.load()) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(iniPath);
        return false;
    }
    db::ConnectionSettings s;
    const QString driver = ini.value(kSection, QStringLiteral("Driver"), QStringLiteral("QSQLITE")).toUpper();
    // Any driver name other than QPSQL or POSTGRESQL, including a misspelt one, ends up as
    // QSQLITE.
    s.driver = driver == QLatin1String("QPSQL") || driver == QLatin1String("POSTGRESQL") ? QStringLiteral("QPSQL")
                                                                                          : QStringLiteral("QSQLITE");
    const QString file = ini.value(kSection, QStringLiteral("SqliteFile"));
    if (!file.isEmpty())
        s.sqliteFile = QDir(QFileInfo(iniPath).absolutePath()).absoluteFilePath(file);
    bool cacheGiven = false;
    const int cacheMiB = ini.value(kSection, QStringLiteral("SqliteCacheMB")).trimmed().toInt(&cacheGiven);
    // A value that is not a number, or is 0 or below, leaves the default cache size unchanged.
    if (cacheGiven && cacheMiB > 0)
        s.sqliteCacheMiB = cacheMiB;
    s.host = ini.value(kSection, QStringLiteral("pchDbName"));
    // A Port that is not a number becomes 0, because toInt gives 0 on failure.
    s.port = ini.value(kSection, QStringLiteral("Port"), QStringLiteral("5432")).toInt();
    s.database = ini.value(kSection, QStringLiteral("Db Name"));
    s.user = ini.value(kSection, QStringLiteral("Usr Name"));
    bool opened = false;
    s.password = DecryptCode(ini.value(kSection, QStringLiteral("Password")), &opened);
    if (!opened) {
        // Connecting with an empty password instead would hide the real fault.
        if (error)
            *error = QStringLiteral("the Password in %1 cannot be opened with the key file %2")
                         .arg(iniPath, secretKeyFile());
        return false;
    }
    *out = s;
    return true;
}

} // namespace dc

/*
 * Reads the database connection settings from one ini section. It normalises the driver to QPSQL
 * or QSQLITE, resolves the SQLite file against the ini file's folder and unseals the stored
 * password.
 */
#include "core/Configuration.h"

#include "core/CodeLibrary.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace dc {

bool DatabaseConfiguration::read(const QString &iniPath, db::ConnectionSettings *out)
{
    platform::IniFile ini(iniPath);
    if (!ini.load())
        return false;
    db::ConnectionSettings s;
    const QString driver = ini.value(kSection, QStringLiteral("Driver"), QStringLiteral("QSQLITE")).toUpper();
    // Any other value, including a missing or misspelled one, falls back to SQLite.
    s.driver = driver == QLatin1String("QPSQL") || driver == QLatin1String("POSTGRESQL") ? QStringLiteral("QPSQL")
                                                                                          : QStringLiteral("QSQLITE");
    const QString file = ini.value(kSection, QStringLiteral("SqliteFile"));
    if (!file.isEmpty())
        s.sqliteFile = QDir(QFileInfo(iniPath).absolutePath()).absoluteFilePath(file);
    s.host = ini.value(kSection, QStringLiteral("pchDbName"));
    s.port = ini.value(kSection, QStringLiteral("Port"), QStringLiteral("5432")).toInt();
    s.database = ini.value(kSection, QStringLiteral("Db Name"));
    s.user = ini.value(kSection, QStringLiteral("Usr Name"));
    s.password = DecryptCode(ini.value(kSection, QStringLiteral("Password")));
    *out = s;
    return true;
}

} // namespace dc

#pragma once

#include <QString>
#include <QStringList>

namespace dc {

// Where the program finds its configuration and its folder of templates,
// skin, grid layouts, error log and libraries.
struct AppPaths {
    // `--config PATH`, else $ORAVEL_INI, else /etc/deposit-counter/Oravel.ini.
    static QString configFile();
    // `--home DIR`, else the executable's own directory. No trailing slash.
    static QString programFolder();
    // A file in the program folder.
    static QString inProgramFolder(const QString &relative);

    // Takes --config and --home from the command line.
    static void initFromArguments(const QStringList &arguments);
    static void setConfigFile(const QString &path);
    static void setProgramFolder(const QString &dir);
};

} // namespace dc

/*
 * Resolves the configuration file and the program folder, preferring an override held in a
 * file-local string and otherwise falling back to the environment or a built-in default. An empty
 * override means unset, so passing an empty path to a setter restores the fallback.
 */
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace dc {

namespace {
QString g_configFile;
QString g_programFolder;
} // namespace

QString AppPaths::configFile()
{
    if (!g_configFile.isEmpty())
        return g_configFile;
    const QString env = qEnvironmentVariable("ORAVEL_INI");
    if (!env.isEmpty())
        return env;
    return QStringLiteral("/etc/deposit-counter/Oravel.ini");
}

QString AppPaths::programFolder()
{
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    return QCoreApplication::applicationDirPath();
}

QString AppPaths::inProgramFolder(const QString &relative)
{
    return QDir(programFolder()).filePath(relative);
}

void AppPaths::initFromArguments(const QStringList &arguments)
{
    // Stops one short of the end so that each flag has a value after it: a trailing flag with no
    // value is ignored, and a repeated flag keeps its last value.
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--config"))
            setConfigFile(arguments[i + 1]);
        else if (arguments[i] == QLatin1String("--home"))
            setProgramFolder(arguments[i + 1]);
    }
}

void AppPaths::setConfigFile(const QString &path)
{
    // A relative path is resolved against the working directory at the time of this call, not when
    // the path is later read.
    g_configFile = path.isEmpty() ? QString() : QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

void AppPaths::setProgramFolder(const QString &dir)
{
    g_programFolder = dir.isEmpty() ? QString() : QDir::cleanPath(QDir::current().absoluteFilePath(dir));
}

} // namespace dc

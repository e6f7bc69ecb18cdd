/*
 * Appends error entries to one text file per day under the program folder, with a replaceable
 * clock so tests can fix time stamps and file names.
 */
#include "core/ErrorLog.h"

#include "core/AppPaths.h"

#include <QDir>
#include <QFile>

namespace dc {

namespace {
QDateTime (*g_clock)() = &QDateTime::currentDateTime;
} // namespace

void setErrorLogClock(QDateTime (*clock)())
{
    // Passing null restores the real clock.
    g_clock = clock ? clock : &QDateTime::currentDateTime;
}

QString errorLogFileFor(const QDate &day)
{
    return AppPaths::inProgramFolder(QStringLiteral("error/") + day.toString(QStringLiteral("yyyyMMdd"))
                                     + QStringLiteral(".txt"));
}

void WriteErrorLog(const QString &message, const QString &source, const QString &databaseError)
{
    const QString folder = AppPaths::inProgramFolder(QStringLiteral("error"));
    // If the folder can't be created, the entry is dropped without notice.
    if (!QDir().mkpath(folder))
        return;
    // The clock is read once, so the time stamp and the file's day agree even across midnight.
    const QDateTime now = g_clock();
    QString entry = QStringLiteral("error time:[%1]\r\n").arg(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
        + QStringLiteral("error pas:[%1]\r\n").arg(source) + QStringLiteral("error message:[%1]\r\n").arg(message);
    if (!databaseError.isEmpty())
        entry += QStringLiteral("error database:[%1]\r\n").arg(databaseError);
    entry += QString(51, QLatin1Char('-')) + QStringLiteral("\r\n");
    QFile f(errorLogFileFor(now.date()));
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(entry.toUtf8());
}

} // namespace dc

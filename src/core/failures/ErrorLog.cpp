/*
 * Builds each error log entry as four lines, stamps it by a clock that tests can replace, and
 * appends it as UTF-8 to the day's file under the program folder's error directory, making that
 * directory first when it is missing. The same clock reading decides both the time stamp and which
 * day's file receives the entry.
 */
#include "core/failures/ErrorLog.h"

#include "platform/AppPaths.h"
#include "database/engine/Sql.h"

#include <QDir>
#include <QFile>

namespace dc {

namespace {
QDateTime (*g_clock)() = &QDateTime::currentDateTime;

// An entry is always four lines: line breaks inside a text become spaces.
QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}
} // namespace

void setErrorLogClock(QDateTime (*clock)())
{
    // A null clock puts the real clock back, so g_clock is never null and WriteErrorLog calls it
    // without a check.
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
    // When the folder cannot be made, the entry is dropped without any message.
    if (!QDir().mkpath(folder))
        return;
    // One reading serves both the stamp and the file name, so an entry written across midnight
    // goes to the file of the day in its own stamp.
    const QDateTime now = g_clock();
    QString line3 = QStringLiteral("error message:[%1]").arg(oneLine(message));
    if (!databaseError.isEmpty())
        line3 += QStringLiteral(" database:[%1]").arg(oneLine(db::primaryMessage(databaseError)));
    const QString entry = QStringLiteral("error time:[%1]\r\n").arg(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
        + QStringLiteral("error pas:[%1]\r\n").arg(oneLine(source)) + line3 + QStringLiteral("\r\n")
        + QString(51, QLatin1Char('-')) + QStringLiteral("\r\n");
    QFile f(errorLogFileFor(now.date()));
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(entry.toUtf8());
}

} // namespace dc

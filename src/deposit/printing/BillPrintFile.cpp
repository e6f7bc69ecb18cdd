/*
 * Resolves a bill sort to a template file in the program's print folder. The stored file name is
 * read from the database, and any name that would lead out of that folder is refused. Each failure
 * tells the operator and returns an empty path.
 */
#include "deposit/printing/BillPrintFile.h"

#include "platform/AppPaths.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "deposit/printing/PrintingQueries.h"

#include <QDir>
#include <QFileInfo>

namespace dc::deposit {

namespace {

// The stored name as a path inside the print folder; empty when it would
// lead elsewhere (absolute, or climbing out with "..").
QString insidePrintFolder(const QString &printFolder, QString name)
{
    // Backslashes become slashes first, so a Windows-style "..\x" or "\x" is caught by the same
    // checks below.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char('/')))
        return {};
    const QString path = QDir::cleanPath(QDir(printFolder).filePath(name));
    // Comparing against the cleaned folder plus a trailing slash rejects "../a.fr3" (folder
    // /app/print cleans it to /app/a.fr3). It also rejects a sibling such as /app/print2 that
    // merely shares the prefix.
    if (!path.startsWith(QDir::cleanPath(printFolder) + QLatin1Char('/')))
        return {};
    return path;
}

} // namespace

QString GetBillPrintFile(int billSort)
{
    const db::BoundSql fileName = billFileNameQuery(billSort);
    const QString name = GetSQLString(fileName.sql, fileName.args);
    if (name.trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("请先在后台配置结帐单打印文件！"), 1);
        return {};
    }
    const QString printFolder = AppPaths::inProgramFolder(QStringLiteral("print"));
    const QString path = insidePrintFolder(printFolder, name);
    if (!path.isEmpty() && QFileInfo(path).isFile())
        return path;
    // A refused name still shows the operator the path it would have pointed to.
    const QString shown = path.isEmpty() ? QDir(printFolder).filePath(name) : path;
    ShowMsg(QStringLiteral("打印配置文件\"%1\"不存在，无法打印帐单！").arg(shown), 1);
    return {};
}

} // namespace dc::deposit

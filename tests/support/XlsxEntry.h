#pragma once

#include <QProcess>
#include <QString>

namespace dc::test {

// The text of one entry of a written workbook (an .xlsx is a zip archive).
inline QString unzipEntry(const QString &xlsx, const QString &entry)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, entry});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace dc::test

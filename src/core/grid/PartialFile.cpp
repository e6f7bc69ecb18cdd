#include "core/grid/PartialFile.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

namespace dc {

PartialFile::PartialFile(const QString &target)
    : m_target(target)
    , m_partial(m_target.dir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(m_target.fileName())))
{
}

bool PartialFile::create()
{
    if (!m_target.dir().exists() || !m_partial.open())
        return false;
    m_partial.close();
    return true;
}

bool PartialFile::replaceTarget()
{
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    std::error_code failed;
    std::filesystem::rename(QFile::encodeName(path()).toStdString(),
                            QFile::encodeName(m_target.absoluteFilePath()).toStdString(), failed);
    if (failed)
        return false;
    // Renamed: no longer the partial file's to remove.
    m_partial.setAutoRemove(false);
    return true;
}

} // namespace dc

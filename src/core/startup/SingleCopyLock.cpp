/*
 * Takes an exclusive, non-blocking flock on a per-user file in the temporary folder; the kernel
 * drops it when the file closes or the process ends.
 */
#include "core/startup/SingleCopyLock.h"

#include <QDir>

#include <sys/file.h>
#include <unistd.h>

namespace dc {

SingleCopyLock::SingleCopyLock(const QString &key)
    : m_file(QDir::temp().filePath(key + QStringLiteral(".lock")))
{
}

QString SingleCopyLock::defaultKey()
{
    // The numeric user id gives each user a lock of their own.
    return QStringLiteral("deposit-counter-%1").arg(getuid());
}

bool SingleCopyLock::tryLock()
{
    if (m_locked)
        return true;
    if (!m_file.isOpen() && !m_file.open(QIODevice::ReadWrite))
        return false;
    m_locked = ::flock(m_file.handle(), LOCK_EX | LOCK_NB) == 0;
    return m_locked;
}

} // namespace dc

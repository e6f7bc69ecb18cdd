#include "core/grid/PartialFile.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dc {

namespace {

constexpr int kPartSuffixLength = 5; // ".part"

// Of the folders on the way to `folder`, the one that is there and is no
// folder (a file of that name).
QString notAFolder(const QString &folder)
{
    QString found = folder;
    for (QString path = folder; !QDir(path).isRoot() && !path.isEmpty(); path = QFileInfo(path).path()) {
        const QFileInfo step(path);
        if (step.exists() && !step.isDir())
            found = path;
    }
    return found;
}

// Whether the disk of `folder` has no room left for its user.
bool diskFull(const QString &folder)
{
    const QStorageInfo disk(folder);
    return disk.isValid() && disk.bytesAvailable() <= 0;
}

} // namespace

PartialFile::PartialFile(const QString &target) : m_target(target) {}

PartialFile::~PartialFile()
{
    if (!m_partial.isEmpty())
        ::unlink(QFile::encodeName(m_partial).constData());
}

bool PartialFile::create()
{
    QByteArray name =
        QFile::encodeName(QDir(folder()).filePath(QStringLiteral(".%1.XXXXXX.part").arg(m_target.fileName())));
    const int fd = ::mkostemps(name.data(), kPartSuffixLength, O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    ::close(fd);
    m_partial = QFile::decodeName(name);
    return true;
}

void PartialFile::writeFailed(int error)
{
    fail(error);
}

bool PartialFile::replaceTarget(QByteArrayView wholeEnd)
{
    const QByteArray partial = QFile::encodeName(m_partial);
    const int fd = ::open(partial.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    struct stat written {};
    QByteArray end(wholeEnd.size(), '\0');
    const bool whole = wholeEnd.isEmpty()
        || (::fstat(fd, &written) == 0 && written.st_size >= wholeEnd.size()
            && ::pread(fd, end.data(), size_t(end.size()), written.st_size - wholeEnd.size()) == end.size()
            && end == wholeEnd);
    ::fchmod(fd, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
    // On the disk before it takes the target's place: a file renamed but
    // still in the cache only could be lost with the one it replaced.
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (!whole)
        return fail(0);
    if (synced != 0)
        return fail(synced);
    if (::rename(partial.constData(), QFile::encodeName(m_target.absoluteFilePath()).constData()) != 0)
        return fail(errno, Step::Replacing);
    // Renamed: no longer the partial file's to remove.
    m_partial.clear();
    return true;
}

QString PartialFile::failure() const
{
    return QStringLiteral("无法写入文件 %1（%2）").arg(QDir::toNativeSeparators(m_target.absoluteFilePath()), m_reason);
}

bool PartialFile::fail(int error, Step step)
{
    const QString folder = QDir::toNativeSeparators(this->folder());
    switch (error) {
    case 0:
        // Asked while the piece written still takes its room.
        m_reason = diskFull(this->folder()) ? QStringLiteral("磁盘已满") : QStringLiteral("文件没有写完整");
        break;
    case EACCES:
    case EPERM:
        m_reason = step == Step::Replacing ? QStringLiteral("没有替换原有文件的权限")
                                           : QStringLiteral("没有在文件夹 %1 中写文件的权限").arg(folder);
        break;
    case EROFS:
        m_reason = QStringLiteral("文件夹 %1 所在的磁盘只能读不能写").arg(folder);
        break;
    case ENOSPC:
        m_reason = QStringLiteral("磁盘已满");
        break;
    case EDQUOT:
        m_reason = QStringLiteral("磁盘配额已用完");
        break;
    case EFBIG:
        m_reason = QStringLiteral("文件超出了允许的大小");
        break;
    case ENOENT:
        m_reason = QStringLiteral("文件夹 %1 不存在").arg(folder);
        break;
    case ENOTDIR:
        m_reason = QStringLiteral("%1 是文件，不是文件夹").arg(QDir::toNativeSeparators(notAFolder(this->folder())));
        break;
    case EISDIR:
        m_reason = QStringLiteral("已有同名的文件夹");
        break;
    case ENAMETOOLONG:
        m_reason = QStringLiteral("文件名太长");
        break;
    case EIO:
        m_reason = QStringLiteral("磁盘读写出错");
        break;
    default:
        m_reason = qt_error_string(error);
        break;
    }
    return false;
}

} // namespace dc

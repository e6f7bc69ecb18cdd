/*
 * Drives SANE scanners for the picture editor. The constructor initialises SANE and the destructor
 * exits it. acquire cancels and joins any earlier scan, then starts scan on a new thread with the
 * current generation number. scan opens the device and publishes its handle under m_handleLock, so
 * cancel can abort a read from the GUI thread. It reads frames through readPicture into a
 * SaneFrameImage and posts the result back to the object's thread, where it is emitted only if no
 * cancel or new acquire has bumped the generation since.
 */
#include "members/picture/SanePictureSource.h"

#include "members/picture/SaneFrameImage.h"

#include <QMetaObject>

namespace dc::picture {

namespace {

// Larger scans are refused rather than filling the workstation's memory.
constexpr qint64 kMostScanBytes = qint64(256) << 20;

QString statusText(const QString &what, SANE_Status status)
{
    // The caller's text comes first, followed by SANE's own wording for the status.
    return what + QString::fromLocal8Bit(sane_strstatus(status));
}

} // namespace

SanePictureSource::SanePictureSource(QObject *parent) : PictureSource(parent)
{
    SANE_Int version = 0;
    // If init fails, m_ready stays false: devices lists nothing, acquire reports failure at once,
    // and sane_exit is not called.
    m_ready = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
}

SanePictureSource::~SanePictureSource()
{
    // Cancelling before the join makes a running read stop instead of being waited out.
    cancel();
    if (m_thread.joinable())
        m_thread.join();
    if (m_ready)
        sane_exit();
}

QList<PictureDevice> SanePictureSource::devices()
{
    QList<PictureDevice> found;
    const SANE_Device **list = nullptr;
    if (!m_ready || sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list)
        return found;
    for (int i = 0; list[i]; ++i) {
        const QString name = QString::fromLocal8Bit(list[i]->name);
        const QString shown = QStringLiteral("%1 %2").arg(QString::fromLocal8Bit(list[i]->vendor),
                                                          QString::fromLocal8Bit(list[i]->model));
        // A device with a blank vendor and model is shown by its SANE name alone; otherwise as
        // "vendor model (name)".
        found.append({name, shown.trimmed().isEmpty() ? name : shown.trimmed() + QStringLiteral(" (") + name + u')'});
    }
    return found;
}

void SanePictureSource::acquire(const QString &deviceId)
{
    // A scan still running is cancelled and joined first, so at most one scan thread exists and
    // m_thread can be reassigned.
    cancel();
    if (m_thread.joinable())
        m_thread.join();
    if (!m_ready) {
        Q_EMIT failed(QStringLiteral("扫描仪接口无法使用"));
        return;
    }
    // The generation is read after cancel's increment, so this scan stays current until the next
    // cancel.
    m_thread = std::thread(&SanePictureSource::scan, this, deviceId, m_generation.load());
}

void SanePictureSource::cancel()
{
    // The generation is bumped before the lock, so a running scan drops its result even if its
    // handle is not published yet.
    ++m_generation;
    std::lock_guard lock(m_handleLock);
    if (m_handle)
        sane_cancel(m_handle);
}

void SanePictureSource::scan(QString deviceId, int generation)
{
    QString error;
    QImage picture;
    // An empty id takes the first device SANE lists.
    if (deviceId.isEmpty()) {
        const SANE_Device **list = nullptr;
        if (sane_get_devices(&list, SANE_FALSE) == SANE_STATUS_GOOD && list && list[0])
            deviceId = QString::fromLocal8Bit(list[0]->name);
    }
    SANE_Handle handle = nullptr;
    if (deviceId.isEmpty()) {
        error = QStringLiteral("没有找到扫描仪");
    } else if (const SANE_Status s = sane_open(deviceId.toLocal8Bit().constData(), &handle); s != SANE_STATUS_GOOD) {
        error = statusText(QStringLiteral("扫描仪打开失败："), s);
    } else {
        {
            std::lock_guard lock(m_handleLock);
            m_handle = handle;
        }
        // A cancel between acquire and publishing the handle found no handle to cancel; this check
        // catches it.
        if (generation == m_generation)
            picture = readPicture(handle, generation, error);
        std::lock_guard lock(m_handleLock);
        m_handle = nullptr;
        // Cleanup runs under the lock, so cancel never calls sane_cancel on a handle that is being
        // closed.
        sane_cancel(handle);
        sane_close(handle);
    }
    // A queued call carries the result to the object's thread, so the signals are emitted there.
    // The generation is checked again there, because cancel may run after the scan has finished.
    QMetaObject::invokeMethod(this, [this, generation, picture, error] {
        if (generation != m_generation)
            return;
        if (picture.isNull())
            Q_EMIT failed(error);
        else
            Q_EMIT pictureArrived(picture);
    }, Qt::QueuedConnection);
}

QImage SanePictureSource::readPicture(SANE_Handle handle, int generation, QString &error)
{
    SaneFrameImage frames;
    // One 64 KiB buffer is reused for every read call.
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        if (const SANE_Status s = sane_start(handle); s != SANE_STATUS_GOOD) {
            error = statusText(QStringLiteral("扫描失败："), s);
            return {};
        }
        SANE_Parameters p;
        if (const SANE_Status s = sane_get_parameters(handle, &p); s != SANE_STATUS_GOOD) {
            error = statusText(QStringLiteral("扫描失败："), s);
            return {};
        }
        QByteArray data;
        // The whole frame is reserved only when its size is known and within the limit; otherwise
        // the data grows as it is read.
        if (p.lines > 0 && qint64(p.lines) * p.bytes_per_line <= kMostScanBytes)
            data.reserve(qsizetype(p.lines) * p.bytes_per_line);
        for (;;) {
            SANE_Int length = 0;
            const SANE_Status s = sane_read(handle, reinterpret_cast<SANE_Byte *>(buffer.data()),
                                            SANE_Int(buffer.size()), &length);
            if (s == SANE_STATUS_EOF)
                break;
            if (s != SANE_STATUS_GOOD) {
                error = statusText(QStringLiteral("扫描失败："), s);
                return {};
            }
            // After a cancel the scan stops without setting error text; scan's final check drops
            // the result anyway.
            if (generation != m_generation)
                return {};
            data.append(buffer.constData(), length);
            // The limit is checked against the bytes actually received, which also covers frames
            // whose line count was unknown.
            if (data.size() > kMostScanBytes) {
                error = QStringLiteral("扫描的图片过大，请降低分辨率后重试");
                return {};
            }
        }
        if (!frames.addFrame(p, data)) {
            error = QStringLiteral("扫描的图片格式无法识别");
            return {};
        }
        // For separate red, green and blue frames, the loop calls sane_start again until the frame
        // marked last has arrived.
        if (p.last_frame)
            return frames.image();
    }
}

} // namespace dc::picture

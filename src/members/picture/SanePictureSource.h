#pragma once

#include "members/picture/PictureSource.h"

#include <sane/sane.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace dc::picture {

// Scanners through SANE. The scan runs on a thread of its own, so the
// editor stays responsive and can cancel it.
class SanePictureSource : public PictureSource {
    Q_OBJECT
public:
    explicit SanePictureSource(QObject *parent = nullptr);
    ~SanePictureSource() override;

    QString kind() const override { return QStringLiteral("扫描仪"); }
    QList<PictureDevice> devices() override;
    void acquire(const QString &deviceId) override;
    void cancel() override;

private:
    void scan(QString deviceId, int generation);
    QImage readPicture(SANE_Handle handle, int generation, QString &error);

    bool m_ready = false;
    std::thread m_thread;
    std::atomic<int> m_generation{0};
    std::mutex m_handleLock;
    SANE_Handle m_handle = nullptr;
};

} // namespace dc::picture

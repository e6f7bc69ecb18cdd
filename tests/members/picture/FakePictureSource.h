#pragma once

#include "members/picture/PictureSource.h"

namespace dc::test {

// A picture source the test answers for: it lists its devices, records
// what was asked and sends a picture or a failure when told.
class FakePictureSource : public picture::PictureSource {
public:
    explicit FakePictureSource(QString kind, QList<picture::PictureDevice> devices = {})
        : m_kind(std::move(kind)), m_devices(std::move(devices))
    {
    }

    QString kind() const override { return m_kind; }
    QList<picture::PictureDevice> devices() override { return m_devices; }
    void acquire(const QString &deviceId) override { asked << deviceId; }
    void cancel() override { ++cancels; }

    void send(const QImage &picture) { Q_EMIT pictureArrived(picture); }
    void fail(const QString &message) { Q_EMIT failed(message); }

    QStringList asked;
    int cancels = 0;

private:
    QString m_kind;
    QList<picture::PictureDevice> m_devices;
};

} // namespace dc::test

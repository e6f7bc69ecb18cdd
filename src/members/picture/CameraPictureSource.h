#pragma once

#include "members/picture/PictureSource.h"

#include <QMediaCaptureSession>
#include <QPointer>
#include <QTimer>

class QCamera;
class QImageCapture;

namespace dc::picture {

// Cameras through Qt Multimedia: the camera is started for one still
// picture and stopped again.
class CameraPictureSource : public PictureSource {
    Q_OBJECT
public:
    explicit CameraPictureSource(QObject *parent = nullptr);
    ~CameraPictureSource() override;

    QString kind() const override { return QStringLiteral("摄像头"); }
    QList<PictureDevice> devices() override;
    void acquire(const QString &deviceId) override;
    void cancel() override;

private:
    void finish();

    QMediaCaptureSession m_session;
    QPointer<QCamera> m_camera;
    QPointer<QImageCapture> m_capture;
    QTimer m_limit;
    bool m_asked = false;
};

} // namespace dc::picture

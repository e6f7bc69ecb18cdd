/*
 * Starts the default camera and passes its frames from the video sink on as QImages, converting a
 * frame only when wanted() says it is needed.
 */
#include "members/drivers/camera/CameraFrames.h"

#include <QMediaDevices>
#include <QVideoFrame>

namespace dc::drivers::camera {

bool CameraFrames::start()
{
    // Stopping first means a second start never leaves an old camera or a second connection.
    stop();
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
        return false;
    m_camera = std::make_unique<QCamera>(device);
    m_session.setCamera(m_camera.get());
    m_session.setVideoSink(&m_sink);
    connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &f) {
        if (wanted())
            Q_EMIT frame(f.toImage());
    });
    m_camera->start();
    // Only an error already known right after start() is reported here.
    return m_camera->error() == QCamera::NoError;
}

void CameraFrames::stop()
{
    // Removes every connection from the sink to this object, including the frame lambda.
    disconnect(&m_sink, nullptr, this, nullptr);
    if (m_camera)
        m_camera->stop();
    // The camera is detached from the session before it is destroyed.
    m_session.setCamera(nullptr);
    m_camera.reset();
}

} // namespace dc::drivers::camera

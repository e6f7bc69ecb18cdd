/*
 * Feeds FramePort from the workstation's default camera; the session and sink live as long as this
 * object, and the camera only from start to stop.
 */
#pragma once

#include "members/drivers/camera/FramePort.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QVideoSink>

#include <memory>

namespace dc::drivers::camera {

// The workstation's default camera through Qt Multimedia.
class CameraFrames : public FramePort {
    Q_OBJECT
public:
    using FramePort::FramePort;

    bool start() override;
    void stop() override;

private:
    // Null before start, after stop and when no camera was found.
    std::unique_ptr<QCamera> m_camera;
    QMediaCaptureSession m_session;
    QVideoSink m_sink;
};

} // namespace dc::drivers::camera

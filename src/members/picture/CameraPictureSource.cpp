/*
 * Takes one still picture from a Qt Multimedia camera. acquire() builds a camera and an image
 * capture in the member capture session, starts a 10-second limit and the camera, and captures
 * once the capture reports ready. Every outcome (picture, capture error, camera error, timeout)
 * calls finish() before its signal, and finish() stops the timer, disconnects and frees both
 * objects and empties the session, so at most one result signal follows each acquire().
 */
#include "members/picture/CameraPictureSource.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaDevices>

namespace dc::picture {

namespace {

// How long a camera may take to start and take its picture.
constexpr int kCameraLimitMs = 10000;

} // namespace

CameraPictureSource::CameraPictureSource(QObject *parent) : PictureSource(parent)
{
    m_limit.setSingleShot(true);
    m_limit.setInterval(kCameraLimitMs);
    connect(&m_limit, &QTimer::timeout, this, [this] {
        finish();
        Q_EMIT failed(QStringLiteral("摄像头没有响应"));
    });
}

CameraPictureSource::~CameraPictureSource()
{
    finish();
}

QList<PictureDevice> CameraPictureSource::devices()
{
    QList<PictureDevice> found;
    for (const QCameraDevice &d : QMediaDevices::videoInputs())
        found.append({QString::fromUtf8(d.id()), d.description()});
    return found;
}

void CameraPictureSource::acquire(const QString &deviceId)
{
    finish();
    // A device id that no camera matches falls back to the default camera; a null device means
    // there is no camera to use.
    QCameraDevice device = QMediaDevices::defaultVideoInput();
    for (const QCameraDevice &d : QMediaDevices::videoInputs())
        if (QString::fromUtf8(d.id()) == deviceId)
            device = d;
    if (device.isNull()) {
        Q_EMIT failed(QStringLiteral("没有找到摄像头"));
        return;
    }
    m_camera = new QCamera(device, this);
    m_capture = new QImageCapture(this);
    m_session.setCamera(m_camera);
    m_session.setImageCapture(m_capture);
    // Readiness may turn true more than once; the flag lets capture() run once per acquire().
    m_asked = false;
    connect(m_capture, &QImageCapture::readyForCaptureChanged, this, [this](bool ready) {
        if (ready && !m_asked && m_capture) {
            m_asked = true;
            m_capture->capture();
        }
    });
    connect(m_capture, &QImageCapture::imageCaptured, this, [this](int, const QImage &picture) {
        finish();
        Q_EMIT pictureArrived(picture);
    });
    connect(m_capture, &QImageCapture::errorOccurred, this, [this](int, QImageCapture::Error, const QString &text) {
        finish();
        Q_EMIT failed(QStringLiteral("拍照失败：") + text);
    });
    connect(m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &text) {
        finish();
        Q_EMIT failed(QStringLiteral("摄像头打开失败：") + text);
    });
    m_limit.start();
    m_camera->start();
}

void CameraPictureSource::cancel()
{
    finish();
}

void CameraPictureSource::finish()
{
    m_limit.stop();
    if (m_camera) {
        // Disconnecting before stop() keeps the stopping camera's signals out of the handlers.
        m_camera->disconnect(this);
        m_camera->stop();
        m_camera->deleteLater();
    }
    if (m_capture) {
        m_capture->disconnect(this);
        m_capture->deleteLater();
    }
    m_session.setCamera(nullptr);
    m_session.setImageCapture(nullptr);
}

} // namespace dc::picture

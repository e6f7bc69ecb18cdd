#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

namespace dc::picture {

// A device a picture source can take pictures from.
struct PictureDevice {
    QString id;     // the source's own name for it
    QString name;   // what the operator sees
};

// Where the picture editor's pictures come from: scanners, cameras. A
// picture is taken asynchronously and arrives as a signal.
class PictureSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // What the source's devices are ("扫描仪", "摄像头"); also its key in the settings.
    virtual QString kind() const = 0;
    virtual QList<PictureDevice> devices() = 0;
    // Starts taking one picture from `deviceId` (empty: the first device);
    // ends with pictureArrived or failed, never both.
    virtual void acquire(const QString &deviceId) = 0;
    // Stops a picture being taken; neither signal follows.
    virtual void cancel() = 0;

Q_SIGNALS:
    void pictureArrived(const QImage &picture);
    void failed(const QString &message);
};

} // namespace dc::picture

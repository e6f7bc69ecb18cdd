#pragma once

#include <QImage>
#include <QObject>

#include <functional>

namespace dc::drivers::camera {

// A source of camera pictures. It hands a picture on only when `wanted`
// says so, so that pictures nobody decodes are never converted.
class FramePort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool start() = 0;
    virtual void stop() = 0;
    void setWanted(std::function<bool()> wanted) { m_wanted = std::move(wanted); }

Q_SIGNALS:
    void frame(const QImage &image);

protected:
    bool wanted() const { return !m_wanted || m_wanted(); }

private:
    std::function<bool()> m_wanted;
};

} // namespace dc::drivers::camera

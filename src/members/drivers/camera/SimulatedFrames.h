#pragma once

#include "members/drivers/SimulatedCardField.h"
#include "members/drivers/camera/FramePort.h"

#include <memory>

namespace dc::drivers::camera {

// A camera of the simulated backend: tests and the demo show it pictures.
// Calls: open, close.
class SimulatedFrames : public FramePort {
    Q_OBJECT
public:
    explicit SimulatedFrames(std::shared_ptr<SimulatedCardField> field) : m_field(std::move(field)) {}

    bool start() override
    {
        m_running = !m_field->enter(QStringLiteral("open")) && m_field->plugged();
        return m_running;
    }
    void stop() override
    {
        m_field->enter(QStringLiteral("close"));
        m_running = false;
    }
    // False when the camera is off or the picture was not wanted.
    bool show(const QImage &image)
    {
        if (!m_running || !wanted())
            return false;
        Q_EMIT frame(image);
        return true;
    }

private:
    std::shared_ptr<SimulatedCardField> m_field;
    bool m_running = false;
};

} // namespace dc::drivers::camera

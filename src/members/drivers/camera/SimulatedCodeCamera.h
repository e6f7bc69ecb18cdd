#pragma once

#include "members/drivers/CardDriver.h"
#include "members/drivers/SimulatedCardField.h"

#include <memory>

namespace dc::drivers::camera {

// The code camera of tool 10 on the simulated backend: it starts and stops
// (calls: open, close); codes reach the swipe dialog as typed codes do.
class SimulatedCodeCamera : public CardDriver {
public:
    explicit SimulatedCodeCamera(std::shared_ptr<SimulatedCardField> field) : m_field(std::move(field)) {}

    bool open() override { return !m_field->enter(QStringLiteral("open")) && m_field->plugged(); }
    CardRead read() override { return {}; }
    CardWriteResult write(const CardWriteRequest &) override { return {}; }
    void close() override { m_field->enter(QStringLiteral("close")); }

private:
    std::shared_ptr<SimulatedCardField> m_field;
};

} // namespace dc::drivers::camera

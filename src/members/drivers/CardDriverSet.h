#pragma once

#include "members/drivers/CardDriver.h"
#include "members/drivers/CardDriverQueries.h"
#include "members/drivers/SimulatedCardField.h"

#include <QList>
#include <QString>

#include <map>
#include <memory>

namespace dc::drivers {

namespace idcard {
class IdCardPort;
}

// What a tool answers on a workstation whose backend has no driver for it.
QString noDriverMessage(int tool);

// The drivers of one backend, one per tool, created when first used: each
// family's driver over its simulated medium, or over the device Linux
// reaches it by (PC/SC, a serial port, a camera).
class CardDriverSet {
public:
    explicit CardDriverSet(DeviceBackend backend);

    DeviceBackend backend() const { return m_backend; }
    // The tool's driver; nullptr when the backend has none for it.
    CardDriver *driver(int tool);
    // A reader of identity cards for filling a member's record, opened anew
    // for each fill; nullptr when the backend has none.
    std::unique_ptr<idcard::IdCardPort> idCardPort();
    // The simulated card field (used by the simulated backend's drivers).
    SimulatedCardField &simulator() { return *m_field; }

private:
    std::unique_ptr<CardDriver> simulatedDriver(int tool);
    std::unique_ptr<CardDriver> hardwareDriver(int tool);

    DeviceBackend m_backend;
    std::shared_ptr<SimulatedCardField> m_field = std::make_shared<SimulatedCardField>();
    std::map<int, std::unique_ptr<CardDriver>> m_drivers;
};

} // namespace dc::drivers

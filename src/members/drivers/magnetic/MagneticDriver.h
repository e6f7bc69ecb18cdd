#pragma once

#include "members/drivers/CardDriver.h"
#include "members/drivers/magnetic/TrackPort.h"

#include <memory>

namespace dc::drivers::magnetic {

enum class Model {
    Motorised,  // tool 1: digits only, at most 37; kept open while a dialog reads
    Swiped,     // tool 11: at most 40 characters; the port per operation
};

// Track-2 readers/writers. Reads fail silently with no data.
class MagneticDriver : public CardDriver {
public:
    MagneticDriver(Model model, std::unique_ptr<TrackPort> port);

    bool open() override;
    CardRead read() override;
    CardWriteResult write(const CardWriteRequest &request) override;
    void close() override;

private:
    CardWriteResult writeMotorised(const QString &data);
    CardWriteResult writeSwiped(const QString &data);

    Model m_model;
    std::unique_ptr<TrackPort> m_port;
};

} // namespace dc::drivers::magnetic

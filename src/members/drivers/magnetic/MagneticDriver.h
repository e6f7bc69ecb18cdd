#pragma once

#include "members/drivers/CardDriver.h"
#include "members/drivers/magnetic/TrackPort.h"

#include <memory>

namespace dc::drivers::magnetic {

// The motorised track-2 reader/writer of tool 1: digits only, at most 37;
// kept open while a dialog reads. Reads fail silently with no data.
class MagneticDriver : public CardDriver {
public:
    explicit MagneticDriver(std::unique_ptr<TrackPort> port);

    bool open() override;
    CardRead read() override;
    CardWriteResult write(const CardWriteRequest &request) override;
    void close() override;

private:
    std::unique_ptr<TrackPort> m_port;
};

} // namespace dc::drivers::magnetic

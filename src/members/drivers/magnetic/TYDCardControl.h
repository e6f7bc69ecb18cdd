#pragma once

#include "members/drivers/CardDriver.h"
#include "members/drivers/magnetic/TrackPort.h"

#include <memory>

namespace dc::drivers::magnetic {

// The track-2 reader/writer of tool 11: at most 40 characters; its port is
// opened for each read and write and closed after it. Reads fail silently
// with no data.
class TYDCardControl : public CardDriver {
public:
    explicit TYDCardControl(std::unique_ptr<TrackPort> port);

    bool open() override { return true; }
    CardRead read() override;
    CardWriteResult write(const CardWriteRequest &request) override;
    void close() override {}

private:
    std::unique_ptr<TrackPort> m_port;
};

} // namespace dc::drivers::magnetic

#pragma once

#include "members/drivers/SimulatedCardField.h"
#include "members/drivers/magnetic/TrackPort.h"

#include <memory>

namespace dc::drivers::magnetic {

// A track-2 reader/writer over the simulated card field; the card's data is
// its track, read with the end sentinel "?" where `sentinel` is set. No card
// within the limit is a time-out at once. Calls: open, close, read, write, reset.
class SimulatedTrack : public TrackPort {
public:
    SimulatedTrack(std::shared_ptr<SimulatedCardField> field, bool sentinel);

    bool open() override;
    void close() override;
    int readTrack2(QByteArray &track, int limitSeconds) override;
    int writeTrack2(const QByteArray &track, int limitSeconds) override;
    void reset() override;

private:
    std::shared_ptr<SimulatedCardField> m_field;
    bool m_sentinel;
};

} // namespace dc::drivers::magnetic

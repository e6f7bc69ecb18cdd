#pragma once

#include "members/drivers/SimulatedCardField.h"
#include "members/drivers/swipe/SwipePort.h"

#include <memory>

namespace dc::drivers::swipe {

// A swipe reader over the simulated card field: a card put on the field is
// swiped once (a leading byte, its data, a carriage return). Calls: open,
// close, take.
class SimulatedSwipe : public SwipePort {
public:
    explicit SimulatedSwipe(std::shared_ptr<SimulatedCardField> field);

    bool open() override;
    void close() override;
    QByteArray takeBytes(bool &gone) override;

private:
    std::shared_ptr<SimulatedCardField> m_field;
    std::optional<SimulatedCard> m_swiped;
};

} // namespace dc::drivers::swipe

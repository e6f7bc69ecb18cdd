#pragma once

#include "members/drivers/SimulatedCardField.h"
#include "members/drivers/idtag/TagPort.h"

#include <memory>

namespace dc::drivers::idtag {

// An ID-tag reader over the simulated card field: the card's data is the
// tag's number. Calls: open, readId, beep.
class SimulatedTag : public TagPort {
public:
    explicit SimulatedTag(std::shared_ptr<SimulatedCardField> field) : m_field(std::move(field)) {}

    int open() override;
    int readId(QByteArray &number) override;
    void beep() override { m_field->enter(QStringLiteral("beep")); }

private:
    std::shared_ptr<SimulatedCardField> m_field;
};

} // namespace dc::drivers::idtag

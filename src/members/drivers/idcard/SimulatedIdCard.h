#pragma once

#include "members/drivers/SimulatedCardField.h"
#include "members/drivers/idcard/IdCardPort.h"

#include <memory>

namespace dc::drivers::idcard {

// An identity-card reader over the simulated card field: the card's data is
// the identity number; the other fields come from `person`. Calls: open,
// close, authenticate, readContent.
class SimulatedIdCard : public IdCardPort {
public:
    explicit SimulatedIdCard(std::shared_ptr<SimulatedCardField> field);

    IdentityRecord person;

    bool open() override;
    void close() override { m_field->enter(QStringLiteral("close")); }
    bool cardPlaced() override;
    std::optional<IdentityRecord> readContent() override;

private:
    std::shared_ptr<SimulatedCardField> m_field;
};

} // namespace dc::drivers::idcard

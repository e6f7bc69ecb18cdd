#pragma once

#include "members/drivers/SimulatedCardField.h"
#include "members/drivers/sle4442/Sle4442Port.h"

#include <memory>

namespace dc::drivers::sle4442 {

// An SLE4442 reader over the simulated card field. The card's main memory
// holds its data from byte 32; its code and error counter behave as the
// card's do: a wrong code costs a try, three wrong codes lock it for good.
// Calls: open, close, status, verify, read, update, beep.
class SimulatedSle4442 : public Sle4442Port {
public:
    explicit SimulatedSle4442(std::shared_ptr<SimulatedCardField> field);

    bool open() override;
    void close() override;
    CardState state() override;
    bool verify(const QByteArray &code) override;
    std::optional<QByteArray> read(int address, int length) override;
    bool update(int address, const QByteArray &data) override;
    void beep() override;

private:
    QByteArray memory() const;
    bool working(const QString &call);

    std::shared_ptr<SimulatedCardField> m_field;
    bool m_verified = false;
};

} // namespace dc::drivers::sle4442

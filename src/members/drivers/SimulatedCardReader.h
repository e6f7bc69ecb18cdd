#pragma once

#include "members/drivers/CardDriver.h"

#include <QString>

#include <memory>
#include <optional>

namespace dc::drivers {

// A card lying on the simulated reader: its data and its 32-bit serial.
struct SimulatedCard {
    QString data;
    quint32 serial = 0;
};

// The workstation's simulated card field, shared by every simulated tool:
// tests and the demo put cards on it, take them away and make the next
// operation fail.
class SimulatedCardField {
public:
    void present(const SimulatedCard &card) { m_card = card; }
    void remove() { m_card.reset(); }
    const std::optional<SimulatedCard> &card() const { return m_card; }

    // The next open, read or write fails (once).
    void failNextOpen() { m_failOpen = true; }
    void failNextRead() { m_failRead = true; }
    void failNextWrite(const QString &message) { m_writeFailure = message; }

    // Used by the simulated drivers.
    bool takeOpenFailure() { return std::exchange(m_failOpen, false); }
    bool takeReadFailure() { return std::exchange(m_failRead, false); }
    std::optional<QString> takeWriteFailure() { return std::exchange(m_writeFailure, std::nullopt); }
    void store(const QString &data) { m_card->data = data; }

    int opens = 0;
    int closes = 0;
    int writes = 0;

private:
    std::optional<SimulatedCard> m_card;
    bool m_failOpen = false;
    bool m_failRead = false;
    std::optional<QString> m_writeFailure;
};

// A card tool of the simulated backend: reads and writes the field's card,
// reporting its serial as the tool's reader does (signed or unsigned).
class SimulatedCardDriver : public CardDriver {
public:
    SimulatedCardDriver(int tool, std::shared_ptr<SimulatedCardField> field);

    bool open() override;
    CardRead read() override;
    CardWriteResult write(const CardWriteRequest &request) override;
    void close() override;

private:
    QString uidText(quint32 serial) const;

    int m_tool;
    std::shared_ptr<SimulatedCardField> m_field;
};

} // namespace dc::drivers

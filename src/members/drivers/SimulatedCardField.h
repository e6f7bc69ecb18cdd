#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace dc::drivers {

// A card lying on the simulated reader, as every medium sees it: its data,
// its 32-bit serial, and the protection of the memory cards.
struct SimulatedCard {
    QString data;
    quint32 serial = 0;
    QByteArray securityCode = QByteArray::fromHex("FFFFFF");  // a contact memory card's code
    int errorCounter = 3;                                     // tries left before the card locks
    QByteArray keyA = QByteArray::fromHex("FFFFFFFFFFFF");     // a contactless card's sector key
};

// The workstation's simulated card field, shared by every simulated device:
// tests and the demo put cards on it, take them away, unplug the reader and
// make a named device call fail. Each simulated port enters its calls here,
// so a test can also see which calls a driver made.
class SimulatedCardField {
public:
    void present(const SimulatedCard &card) { m_card = card; }
    void remove() { m_card.reset(); }
    const std::optional<SimulatedCard> &card() const { return m_card; }
    SimulatedCard *cardForChange() { return m_card ? &*m_card : nullptr; }

    void unplug() { m_plugged = false; }
    void plugIn() { m_plugged = true; }
    bool plugged() const { return m_plugged; }

    // The next call `name` answers `code` instead of doing its work (once).
    void failNext(const QString &name, int code = -1) { m_failures.insert(name, code); }
    // The card is taken away right after the next call `name` has worked.
    void removeAfter(const QString &name) { m_removeAfter = name; }

    // Used by the simulated ports: records the call and answers the failure
    // scripted for it, if any.
    std::optional<int> enter(const QString &name);
    // Ends a call that worked.
    void leave(const QString &name);

    const QStringList &calls() const { return m_calls; }
    int count(const QString &name) const { return int(m_calls.count(name)); }
    void clearCalls() { m_calls.clear(); }

private:
    std::optional<SimulatedCard> m_card;
    bool m_plugged = true;
    QHash<QString, int> m_failures;
    QString m_removeAfter;
    QStringList m_calls;
};

} // namespace dc::drivers

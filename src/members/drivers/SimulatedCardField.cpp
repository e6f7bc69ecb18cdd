/*
 * Records each simulated device call by name, answers the failures scripted for it once, and takes
 * the card away after a named call that worked.
 */
#include "members/drivers/SimulatedCardField.h"

namespace dc::drivers {

std::optional<int> SimulatedCardField::enter(const QString &name)
{
    // Every call is recorded, so count() includes calls that were made to fail.
    m_calls << name;
    if (const auto it = m_failures.constFind(name); it != m_failures.constEnd()) {
        const int code = *it;
        // Removed from the script, so only the next call of that name fails.
        m_failures.erase(it);
        return code;
    }
    return std::nullopt;
}

void SimulatedCardField::leave(const QString &name)
{
    // Only calls that worked reach leave(), so a failed call never takes the card away.
    if (!m_removeAfter.isEmpty() && m_removeAfter == name) {
        m_removeAfter.clear();
        m_card.reset();
    }
}

} // namespace dc::drivers

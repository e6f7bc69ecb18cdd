#pragma once

#include "members/printers/DeviceSteps.h"

#include <QStringList>

namespace dc::test {

// Printer steps without waiting: records the steps and the time the machine
// would have waited; cancels at the `cancelAfterPauses`-th pause while the
// cancel button is offered (when set).
class InstantSteps : public printers::DeviceSteps {
public:
    void step(const QString &text) override { steps << text; }
    void pause(int ms) override
    {
        waitedMs += ms;
        if (m_cancelOffered && cancelAfterPauses >= 0 && ++m_cancelPauses >= cancelAfterPauses)
            m_cancelled = true;
    }
    void allowCancel(bool allowed) override { m_cancelOffered = allowed; }
    bool cancelled() const override { return m_cancelled; }
    void finish() override { ++finished; }

    QStringList steps;
    qint64 waitedMs = 0;
    int finished = 0;
    int cancelAfterPauses = -1;

private:
    bool m_cancelOffered = false;
    bool m_cancelled = false;
    int m_cancelPauses = 0;
};

} // namespace dc::test

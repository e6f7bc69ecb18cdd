#pragma once

#include <QString>

#include <memory>

class QDialog;
class QLabel;
class QPushButton;

namespace dc::printers {

// The waits of a card printer's steps. While a machine works the operator
// sees a modal note naming the step: the screen stays painted and nothing
// else can start mid-print.
class DeviceSteps {
public:
    virtual ~DeviceSteps() = default;
    // Shows the note (when hidden) with the step's text.
    virtual void step(const QString &text) = 0;
    // Waits `ms` milliseconds, the screen kept alive.
    virtual void pause(int ms) = 0;
    // Offers a cancel button while the machine waits for the operator.
    virtual void allowCancel(bool allowed) = 0;
    virtual bool cancelled() const = 0;
    // Hides the note.
    virtual void finish() = 0;
};

// The note on screen.
class ModalStepNote : public DeviceSteps {
public:
    ModalStepNote();
    ~ModalStepNote() override;
    void step(const QString &text) override;
    void pause(int ms) override;
    void allowCancel(bool allowed) override;
    bool cancelled() const override { return m_cancelled; }
    void finish() override;

private:
    std::unique_ptr<QDialog> m_note;
    QLabel *m_text = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_cancelled = false;
};

// Shows the note for one operation and hides it at the end.
class StepScope {
public:
    explicit StepScope(DeviceSteps &steps) : m_steps(steps) {}
    ~StepScope() { m_steps.finish(); }
    StepScope(const StepScope &) = delete;
    StepScope &operator=(const StepScope &) = delete;

private:
    DeviceSteps &m_steps;
};

} // namespace dc::printers

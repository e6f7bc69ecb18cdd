#pragma once

#include "core/services/FingerprintService.h"

#include <QFrame>

#include <memory>

class QLabel;

namespace dc {

// The fingerprint area of an identifying window: the live image, the error
// mark over it, and the engine behind them. start() runs the engine against
// the enrolled templates of one kind of person; each finger then ends in
// identified (the asked field of its active owner) or notIdentified.
class FingerprintPanel : public QFrame {
    Q_OBJECT
public:
    FingerprintPanel(services::FingerKind kind, services::FingerField field, QWidget *parent = nullptr);
    ~FingerprintPanel() override;

    // False (and the panel stays idle) when there is no engine or it does
    // not start; the window then works on with its other inputs.
    bool start();
    bool isRunning() const { return m_running; }
    services::FingerprintEngine *engine() const { return m_engine.get(); }
    bool errorShown() const;

Q_SIGNALS:
    void identified(const QString &value);
    void notIdentified();

private:
    void showImage();
    void onCaptured(bool ok, int templateId);
    void stop();

    services::FingerKind m_kind;
    services::FingerField m_field;
    std::unique_ptr<services::FingerprintEngine> m_engine;
    int m_cache = 0;
    bool m_running = false;
    QLabel *FPImage = nullptr;
    QLabel *IMErro = nullptr;
};

} // namespace dc

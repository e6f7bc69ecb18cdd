#pragma once

#include "core/services/FingerprintService.h"

#include <functional>

namespace dc::members {

// The fingerprint routines over the enrolled templates of BL_TBL_Finger.
// The engine itself comes from `engineFactory` (the workstation's choice).
class FingerprintRoutines : public services::FingerprintService {
public:
    using EngineFactory = std::function<std::unique_ptr<services::FingerprintEngine>()>;
    explicit FingerprintRoutines(EngineFactory engineFactory);

    std::unique_ptr<services::FingerprintEngine> createEngine() override;
    bool InitFingerprint(services::FingerprintEngine *engine, QString &status) override;
    void LoadFingerTemplates(int cache, services::FingerprintEngine &engine, services::FingerKind kind) override;
    QString IdentifyFinger(int fingerId, services::FingerKind kind, services::FingerField field) override;

private:
    EngineFactory m_engineFactory;
};

} // namespace dc::members

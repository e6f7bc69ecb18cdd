#include "core/services/FingerprintService.h"

namespace dc::services {

namespace {
FingerprintService *&installed()
{
    static FingerprintService *service = nullptr;
    return service;
}
} // namespace

FingerprintService *fingerprints()
{
    return installed();
}

void installFingerprintService(FingerprintService *service)
{
    installed() = service;
}

} // namespace dc::services

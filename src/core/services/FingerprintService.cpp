/*
 * Returns the installed fingerprint service, or a static NoFingerprintService; installing nullptr
 * reverts to it.
 */
#include "core/services/FingerprintService.h"

namespace dc::services {

namespace {
FingerprintService *g_installed = nullptr;
} // namespace

FingerprintService &fingerprints()
{
    static NoFingerprintService none;
    return g_installed ? *g_installed : none;
}

void installFingerprintService(FingerprintService *service)
{
    // The pointer is kept, not owned; the service must stay alive while installed.
    g_installed = service;
}

} // namespace dc::services

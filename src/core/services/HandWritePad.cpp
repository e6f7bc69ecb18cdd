/*
 * Hands out the installed handwriting pad service, or a static NoHandWritePadService that opens
 * nothing, so callers need no null check.
 */
#include "core/services/HandWritePad.h"

namespace dc::services {

namespace {
HandWritePadService *g_installed = nullptr;
} // namespace

HandWritePadService &handWritePad()
{
    static NoHandWritePadService none;
    return g_installed ? *g_installed : none;
}

void installHandWritePadService(HandWritePadService *service)
{
    g_installed = service;
}

} // namespace dc::services

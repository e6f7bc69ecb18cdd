/*
 * Returns the installed card service, or a static NoCardService while none is installed or after
 * installing nullptr.
 */
#include "core/services/CardService.h"

namespace dc::services {

namespace {
CardService *g_installed = nullptr;
} // namespace

CardService &cards()
{
    static NoCardService none;
    return g_installed ? *g_installed : none;
}

void installCardService(CardService *service)
{
    g_installed = service;
}

} // namespace dc::services

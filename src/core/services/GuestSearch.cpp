/*
 * Hands out the installed guest search service, or a static NoGuestSearchService whose search
 * returns an empty choice.
 */
#include "core/services/GuestSearch.h"

namespace dc::services {

namespace {
GuestSearchService *g_installed = nullptr;
} // namespace

GuestSearchService &guestSearch()
{
    static NoGuestSearchService none;
    return g_installed ? *g_installed : none;
}

void installGuestSearchService(GuestSearchService *service)
{
    g_installed = service;
}

} // namespace dc::services

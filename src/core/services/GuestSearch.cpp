#include "core/services/GuestSearch.h"

namespace dc::services {

namespace {
GuestSearchService *g_service = nullptr;
} // namespace

GuestSearchService *guestSearch()
{
    return g_service;
}

void setGuestSearch(GuestSearchService *service)
{
    g_service = service;
}

} // namespace dc::services

#include "core/services/CardService.h"

namespace dc::services {

namespace {
CardService *&installed()
{
    static CardService *service = nullptr;
    return service;
}
} // namespace

CardService *cards()
{
    return installed();
}

void installCardService(CardService *service)
{
    installed() = service;
}

} // namespace dc::services

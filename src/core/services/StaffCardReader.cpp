/*
 * Keeps the installed staff card reading service in a file-local pointer. staffCardReading returns
 * a static service that makes no reader while that pointer is null.
 */
#include "core/services/StaffCardReader.h"

namespace dc::services {

namespace {
StaffCardReadingService *g_installed = nullptr;
} // namespace

StaffCardReadingService &staffCardReading()
{
    static NoStaffCardReadingService none;
    return g_installed ? *g_installed : none;
}

void installStaffCardReadingService(StaffCardReadingService *service)
{
    g_installed = service;
}

} // namespace dc::services

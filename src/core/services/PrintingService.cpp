#include "core/services/PrintingService.h"

namespace dc::services {

namespace {
PrintingService *g_service = nullptr;
} // namespace

PrintingService *printingService() { return g_service; }
void setPrintingService(PrintingService *service) { g_service = service; }

} // namespace dc::services

/*
 * Supplies the printing service: the installed one, or a static NoPrintingService whose three
 * printouts write an error-log line and print nothing.
 */
#include "core/services/PrintingService.h"

#include "core/failures/ErrorLog.h"

namespace dc::services {

namespace {

PrintingService *g_installed = nullptr;

void logNotWired()
{
    WriteErrorLog(QStringLiteral("no printing form is wired"), QStringLiteral("UnitPub"));
}

} // namespace

bool NoPrintingService::printRegisterVoucher(const QString &, bool)
{
    // Each call logs again, so every dropped printout leaves its own line.
    logNotWired();
    return false;
}

bool NoPrintingService::printPopVoucher(const QString &, const QString &, int)
{
    logNotWired();
    return false;
}

void NoPrintingService::printQueryList(const QueryListSource &, const QString &, const QString &)
{
    logNotWired();
}

PrintingService &printing()
{
    static NoPrintingService none;
    return g_installed ? *g_installed : none;
}

void installPrintingService(PrintingService *service)
{
    g_installed = service;
}

} // namespace dc::services

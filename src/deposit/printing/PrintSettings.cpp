/*
 * Keeps two process-wide hooks in function-local statics: a settings provider and a printer report
 * sink. When a provider is installed, it fully replaces the fallback built from the workstation
 * globals.
 */
#include "deposit/printing/PrintSettings.h"

#include "core/WorkstationGlobals.h"

namespace dc::deposit {

namespace {

std::function<PrintSettings()> &provider()
{
    static std::function<PrintSettings()> p;
    return p;
}

PrinterReportSink &sink()
{
    static PrinterReportSink s;
    return s;
}

} // namespace

PrintSettings currentPrintSettings()
{
    if (provider())
        return provider()();
    // Without a provider, only these four fields come from globals. The venue name, greeting,
    // preview flag and copy counts keep the struct's defaults.
    PrintSettings s;
    s.PrinterCount = PrinterCount;
    s.MachineIP = MachineIP;
    s.MachineMAC = MachineMAC;
    s.VersionText = VersionText;
    return s;
}

void setPrintSettingsProvider(std::function<PrintSettings()> p) { provider() = std::move(p); }
void setPrinterReportSink(PrinterReportSink s) { sink() = std::move(s); }
// The sink is empty until setPrinterReportSink is called, so callers must test it before calling
// it.
const PrinterReportSink &printerReportSink() { return sink(); }

} // namespace dc::deposit

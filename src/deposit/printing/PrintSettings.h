#pragma once

#include <QString>

#include <functional>

namespace dc::deposit {

// What the printing form reads of the system parameters and the
// workstation when it prints.
struct PrintSettings {
    QString UserUnitName;                                  // venue name in titles
    QString Salutatory = QStringLiteral("谢谢光临！");      // greeting
    int AllPrint_Prevew = 0;                               // 1 = preview instead of print
    int ConsignInPrintCopies = 1;
    int ConsignOutPrintCopies = 1;
    int PrinterCount = 0;
    QString MachineIP;
    QString MachineMAC;
    QString VersionText;
};

// The settings of this moment. Until the application wires the parameter
// globals in, the workstation globals and the parameters' defaults are used.
PrintSettings currentPrintSettings();
void setPrintSettingsProvider(std::function<PrintSettings()> provider);

// Reports the workstation's printer to the device table (the device
// registration routine, wired by the application). False when not reported.
using PrinterReportSink = std::function<bool(const QString &deviceModel)>;
void setPrinterReportSink(PrinterReportSink sink);
const PrinterReportSink &printerReportSink();

} // namespace dc::deposit

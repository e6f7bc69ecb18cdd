#include "members/printers/PrinterStation.h"

namespace dc::printers {

namespace {

std::unique_ptr<PrinterStation> &slot()
{
    static std::unique_ptr<PrinterStation> station;
    return station;
}

} // namespace

PrinterStation::PrinterStation() : steps(std::make_unique<ModalStepNote>())
{
    // The simulated cards take the published transport key, as new cards do.
    trw.key = QByteArrayLiteral("FFFFFFFFFFFF");
    star.parameter = QByteArrayLiteral("010101FFFFFFFFFFFF");
}

PrinterStation &printerStation()
{
    if (!slot())
        slot() = std::make_unique<PrinterStation>();
    return *slot();
}

void resetPrinterStation(std::unique_ptr<DeviceSteps> steps)
{
    slot() = std::make_unique<PrinterStation>();
    if (steps)
        slot()->steps = std::move(steps);
}

} // namespace dc::printers

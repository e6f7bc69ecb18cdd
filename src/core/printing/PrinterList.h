#pragma once

#include <QStringList>

#include <functional>

namespace dc {

// The printers installed on this workstation now. The platform's list is
// read at each call, that is when a print starts, and never at start-up:
// reading it may wait on the print service, and a printer added while the
// program runs is used by the next print.
int PrinterCount();

// Where the list comes from; an empty reader gives the platform's list back.
// Returns the reader it replaces.
using PrinterListReader = std::function<QStringList()>;
PrinterListReader setPrinterListReader(PrinterListReader reader);

} // namespace dc

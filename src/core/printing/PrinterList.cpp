/*
 * Counts printers from a swappable reader, and falls back to the platform's list whenever that
 * reader is empty.
 */
#include "core/printing/PrinterList.h"

#include <QPrinterInfo>

#include <utility>

namespace dc {

namespace {

PrinterListReader &reader()
{
    static PrinterListReader r;
    return r;
}

} // namespace

int PrinterCount()
{
    const QStringList names = reader() ? reader()() : QPrinterInfo::availablePrinterNames();
    return static_cast<int>(names.size());
}

PrinterListReader setPrinterListReader(PrinterListReader r)
{
    // std::exchange returns the previous reader, so a caller can put it back.
    return std::exchange(reader(), std::move(r));
}

} // namespace dc

#pragma once

#include "members/printers/DeviceSteps.h"
#include "members/printers/SimulatedAbs1231Port.h"
#include "members/printers/SimulatedNatecPort.h"
#include "members/printers/SimulatedStarPort.h"
#include "members/printers/SimulatedTrwPort.h"

#include <memory>

namespace dc::printers {

// This workstation's rewritable card printers. Every machine family is
// reached through its simulated port: no real backend exists on Linux for
// these machines. Tests and the demo put cards in, script failures and look
// at the faces printed.
struct PrinterStation {
    PrinterStation();

    SimulatedTrwPort trw;
    SimulatedStarPort star;
    SimulatedAbs1231Port abs;
    SimulatedNatecPort natec;
    bool starOpened = false;
    std::unique_ptr<DeviceSteps> steps;
};

// Made when first used, with the deck's printer card (if any) in each machine.
PrinterStation &printerStation();
// Puts a card in each machine, its number on every place a machine keeps
// one; takes it out of each machine.
void placePrinterCard(PrinterStation &station, const QString &data, quint32 serial);
void takePrinterCard(PrinterStation &station);
// Puts the deck's printer card (BL_TBL_SimulatedCard.PrinterCard) in each
// machine; nothing when the deck has none.
void insertDeckPrinterCard(PrinterStation &station);
// A fresh station (cards, logs and machine states cleared); without `steps`
// the waits show the modal note.
void resetPrinterStation(std::unique_ptr<DeviceSteps> steps = {});

} // namespace dc::printers

#pragma once

#include "members/drivers/CardDriver.h"

#include <QString>

namespace dc::cards {

// Rewritable member cards (card tool 5) on this workstation's printer,
// chosen by VisualCardType.
inline constexpr int kVisualCardTool = 5;

// The card printers are reached only through their simulators: on a
// workstation set to real devices there is no printer to print on, and
// nothing below touches the simulated one there.
bool visualCardPrinterReachable();

// Whether the workstation's printer prints the member's deposit list: the
// one question deposit registration and take-out ask before they offer a
// card print. False where the printer cannot be reached.
bool visualCardPrintsDepositList();

// Prints the member's card. Print type 98 (the deposit forms) becomes 0 and
// 99 becomes 3; an empty list or "0" prints type 0; a trailing comma is
// dropped. Only a print that succeeded records the swipe, registers the
// device and binds the card's UID. Where the printer cannot be reached it
// says there is no driver and prints nothing.
bool PrintVisualCard(int memberId, const QString &accountChangeIdList, int printType, bool promptCard,
                     bool writeNumber, bool verifyCard);

// Gives the card back and releases the printer.
bool ResetVisualCard();

// One read of the card in the printer, the card given back afterwards
// whatever the outcome; empty data when the read failed. Where the printer
// cannot be reached: no data, with the no-driver message (not shown).
drivers::CardRead ReadVisualCard();

// True when the member's print layout lists deposits and the member has one
// in keeping; false after a logged database failure.
bool GetVisualCardFields(int memberId);

} // namespace dc::cards

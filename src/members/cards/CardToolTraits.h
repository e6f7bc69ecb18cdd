#pragma once

#include <QString>

namespace dc::cards {

// How a swipe dialog gets a number from a tool.
enum class NumberInput {
    Polled,   // the dialog asks the device once a second (ReadCardNumber)
    Serial,   // bytes arrive on the dialog's serial port (ParseSerialCardData)
    Keys,     // a reader that types the number and Enter
    Message,  // the code camera hands over codes
    Typed,    // the operator types the number
    None,     // no such tool
};

// What OpenCardDevice does for a tool.
enum class OpenKind { Driver, SerialPort, Nothing, Fails };

// What WriteCardNumber writes.
enum class WriteKind { PlainNumber, CardData, Refused };

// What a read hands on as the card's UID.
enum class UidSource { Number, Driver, None };

// How a reader writes a card's 32-bit serial.
enum class UidForm { Unsigned, Signed };

// Everything the card layer decides by tool number, in one place.
struct CardToolTraits {
    int tool = -1;
    NumberInput input = NumberInput::None;
    bool digitsOnly = false;      // keys: only digits are taken
    bool oneTry = false;          // polled: the dialog reads once
    OpenKind open = OpenKind::Fails;
    bool closeDriver = false;     // CloseCardDevice closes the driver
    int serialPortTool = 0;       // serial: the tool whose port is used (6 or 13)
    WriteKind write = WriteKind::Refused;
    QString writeRefusal;         // shown when write is Refused
    UidSource uid = UidSource::None;
    UidForm uidForm = UidForm::Unsigned;
    int validationInputType = 0;  // 0 from a card device, 1 like a typed number
};

// The traits of a tool; a tool outside the table gets the traits of "no
// such tool" (opening fails, nothing is read, writing refused).
const CardToolTraits &cardToolTraits(int tool);

inline constexpr int kTypedCardTool = 9;

} // namespace dc::cards

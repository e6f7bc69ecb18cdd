/*
 * Passes the card dialogs' device and validation calls to the card layer's routines, giving them
 * its own Comm1 serial port. open() connects the tool's code camera, if it has one, to cameraCode.
 * For tools with serial input it creates a SerialCardReader and relays its number and block
 * signals as serialNumber and serialBlock. close() undoes both before closing the device. The
 * quiet validation calls return a CardRefusal instead of telling the operator.
 */
#include "members/readcard/CardLayerAccess.h"

#include "members/cards/CardCommon.h"
#include "members/cards/CardToolTraits.h"
#include "members/cards/CardValidation.h"
#include "members/drivers/SerialCardReader.h"
#include "members/drivers/camera/CodeCamera.h"

namespace dc::members {

CardLayerAccess::CardLayerAccess(QObject *parent) : CardReaderAccess(parent) {}

CardLayerAccess::~CardLayerAccess() = default;

bool CardLayerAccess::open(int cardTool, int cardSort)
{
    if (!cards::OpenCardDevice(cardTool, &Comm1)) {
        // A device may have got half-way: leave nothing of it open.
        cards::CloseCardDevice(cardTool, &Comm1);
        return false;
    }
    // The cast gives null when the tool's driver is not a code camera. UniqueConnection keeps
    // repeated opens from connecting twice, so each code is sent once.
    if (auto *camera = dynamic_cast<drivers::camera::CodeCamera *>(cards::cardDrivers().driver(cardTool)))
        connect(camera, &drivers::camera::CodeCamera::codeRead, this, &CardReaderAccess::cameraCode, Qt::UniqueConnection);
    if (cards::cardToolTraits(cardTool).input == cards::NumberInput::Serial) {
        // Each open builds a new reader, and the assignment destroys any earlier one.
        m_serial = std::make_unique<drivers::SerialCardReader>(cardTool, cardSort, &Comm1);
        connect(m_serial.get(), &drivers::SerialCardReader::cardNumberRead, this, &CardReaderAccess::serialNumber);
        connect(m_serial.get(), &drivers::SerialCardReader::blockReceived, this, &CardReaderAccess::serialBlock);
    }
    return true;
}

void CardLayerAccess::close(int cardTool)
{
    // The reader is destroyed before the device closes, and its connections go with it.
    m_serial.reset();
    if (auto *camera = dynamic_cast<drivers::camera::CodeCamera *>(cards::cardDrivers().driver(cardTool)))
        disconnect(camera, nullptr, this, nullptr);
    cards::CloseCardDevice(cardTool, &Comm1);
}

bool CardLayerAccess::readRaw(int cardSort, int cardTool, QString &number, QString &uid)
{
    return cards::ReadCardNumber(cardSort, cardTool, number, true, uid);
}

bool CardLayerAccess::validateRead(int cardSort, int cardTool, QString &number)
{
    // The input type for a device read is chosen from the tool.
    return cards::ValidateCard(cards::ReadValidationInputType(cardTool), cardSort, number);
}

bool CardLayerAccess::validate(int inputType, int cardSort, QString &number)
{
    return cards::ValidateCard(inputType, cardSort, number);
}

bool CardLayerAccess::validateReadQuietly(int cardSort, int cardTool, QString &number, cards::CardRefusal &refusal)
{
    return cards::ValidateCardQuietly(cards::ReadValidationInputType(cardTool), cardSort, number, refusal);
}

bool CardLayerAccess::validateQuietly(int inputType, int cardSort, QString &number, cards::CardRefusal &refusal)
{
    return cards::ValidateCardQuietly(inputType, cardSort, number, refusal);
}

} // namespace dc::members

#pragma once

#include "members/drivers/CardDriverSet.h"
#include "members/drivers/idcard/IdCardPort.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QSerialPort;

namespace dc::cards {

// The device-independent card layer: one set of routines over every card
// tool, dispatching by the tool's traits to its driver, the dialog's serial
// port or nothing. Everything runs on the GUI thread.

// Set when an identity-card read (tool 15) failed: the swipe dialog then
// stops polling. Cleared when such a read starts.
inline int IDCardReadAborted = 0;

// Prepares the tool before a swipe dialog reads. `port` is the dialog's
// serial port (used by the serial readers).
bool OpenCardDevice(int cardToolId, QSerialPort *port);

// The input type with which ValidateCard checks what the tool reads.
int ReadValidationInputType(int cardToolId);

// One read attempt of a polled tool; true with the validated number and the
// card's UID.
bool ReadCardNumber(int cardSort, int cardToolId, QString &cardNumber, bool skipValidation, QString &cardUID);

// The number in one complete frame of a serial reader, validated; empty
// when there is none or it is refused.
void ParseSerialCardData(int cardToolId, int cardSort, const QByteArray &frame, QString &cardNumber);

// Asks, writes the card data, counts the write and binds the card's UID.
bool WriteCardNumber(int cardSort, int cardToolId, const QString &cardNumber);

// Releases the tool; always true.
bool CloseCardDevice(int cardToolId, QSerialPort *port);

// The card number with the suffix of its next write; empty (after a
// message) when the card has no write counter to read.
void CheckWriteCardTimes(int cardSort, const QString &cardNumber, QString &cardData);

// Keeps the member's current card number, balance and integral.
void RecordCardSwipe(const QString &memberId);

// The card data of the write after `writeCount` writes.
QString composeCardData(const QString &cardNumber, int cardSort, int writeCount, const QString &userUnitId);

// The drivers of this workstation's backend (its configuration chooses it
// when first used). Tests and the demo script the simulator through it.
drivers::CardDriverSet &cardDrivers();
void useCardDeviceBackend(drivers::DeviceBackend backend);

// The workstation's identity-card reader (tool 15) for filling a member's
// record; nullptr after the no-driver message where the backend has none.
std::unique_ptr<drivers::idcard::IdCardPort> openIdCardPort();

} // namespace dc::cards

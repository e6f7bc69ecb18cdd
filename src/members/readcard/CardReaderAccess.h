#pragma once

#include "members/cards/CardValidation.h"

#include <QObject>
#include <QString>

namespace dc::members {

// What the swipe and staff identity dialogs use of the card layer: the
// device of one card tool, its reads and the validation of what it reads.
class CardReaderAccess : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens the tool's device; a serial reader then delivers serialNumber,
    // validated for `cardSort`. A device that fails half-way is closed again
    // before false comes back.
    virtual bool open(int cardTool, int cardSort) = 0;
    virtual void close(int cardTool) = 0;
    // One read of a polled device, not yet validated. False: no card.
    virtual bool readRaw(int cardSort, int cardTool, QString &number, QString &uid) = 0;
    // The validation a device read gets; `number` may come back replaced.
    virtual bool validateRead(int cardSort, int cardTool, QString &number) = 0;
    // ValidateCard: input type 0 = from a device, 1 = typed, scanned or found.
    virtual bool validate(int inputType, int cardSort, QString &number) = 0;
    // The same two without a message: a refusal comes back for the window to tell.
    virtual bool validateReadQuietly(int cardSort, int cardTool, QString &number, cards::CardRefusal &refusal) = 0;
    virtual bool validateQuietly(int inputType, int cardSort, QString &number, cards::CardRefusal &refusal) = 0;

Q_SIGNALS:
    // A complete, validated number from a serial reader of the open tool.
    void serialNumber(const QString &number);
    // Bytes came from the serial reader of the open tool.
    void serialBlock();
    // A code text from the code camera.
    void cameraCode(const QString &code);
};

} // namespace dc::members

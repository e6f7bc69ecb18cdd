#pragma once

#include <QByteArray>
#include <QString>

namespace dc::drivers {

// The card devices' own settings, from the "Card Devices" section of the
// configuration file: which PC/SC reader to use (part of its name; empty:
// the first one) and the codes the memory cards are protected with. The
// codes default to the card standards' published transport values; they
// are never logged or shown.
struct CardDeviceSettings {
    static inline const QString kSection = QStringLiteral("Card Devices");

    QString pcscReader;
    QByteArray m1KeyA = QByteArray::fromHex("FFFFFFFFFFFF");
    QByteArray sle4442Code = QByteArray::fromHex("FFFFFF");

    // The workstation's settings; a malformed code keeps its default.
    static CardDeviceSettings load();
    // The device of a numbered serial port ("COM3" or 3) by the file's mapping.
    static QString serialDevice(const QString &portText);
    static QString serialDevice(int portNumber);
};

} // namespace dc::drivers

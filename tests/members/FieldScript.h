#pragma once

#include "members/drivers/SimulatedCardField.h"

namespace dc::test {

// Puts a card holding "OLD" on the field and scripts it by a short text of
// a test table: "unplug", "nocard", "-call" (the card is taken away after
// the call), "call:code" (the call fails with the code), "othercode" and
// "otherkey" (the card is protected otherwise), or nothing.
inline void scriptField(drivers::SimulatedCardField &field, const QString &script, quint32 serial = 3000000000u)
{
    drivers::SimulatedCard card;
    card.data = QStringLiteral("OLD");
    card.serial = serial;
    if (script == QLatin1String("othercode"))
        card.securityCode = QByteArray::fromHex("123456");
    if (script == QLatin1String("otherkey"))
        card.keyA = QByteArray::fromHex("A0A1A2A3A4A5");
    field.present(card);
    if (script == QLatin1String("unplug"))
        field.unplug();
    else if (script == QLatin1String("nocard"))
        field.remove();
    else if (script.startsWith(QLatin1Char('-')))
        field.removeAfter(script.mid(1));
    else if (script.contains(QLatin1Char(':')))
        field.failNext(script.section(QLatin1Char(':'), 0, 0), script.section(QLatin1Char(':'), 1).toInt());
}

} // namespace dc::test

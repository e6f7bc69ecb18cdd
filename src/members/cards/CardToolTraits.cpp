/*
 * Builds a table of each card tool's traits, keyed by tool id, the first time a lookup runs. The
 * traits cover how the tool's number arrives, how the tool is opened and closed, how it may write,
 * and where its UID comes from. Three helpers stamp the common shapes (polled readers, key entry
 * and serial readers), and a few tools adjust the result afterwards. cardToolTraits returns a
 * reference into this static table, or a default record that refuses writes for an unknown id.
 */
#include "members/cards/CardToolTraits.h"

#include <QHash>

namespace dc::cards {

namespace {

const QString kUnknownType = QStringLiteral("无法识别的类型");
const QString kReadOnly = QStringLiteral("此为只读卡具，不能写卡。");

CardToolTraits polled(int tool, OpenKind open, bool closeDriver, WriteKind write, UidSource uid,
                      const QString &refusal = kUnknownType)
{
    CardToolTraits t;
    t.tool = tool;
    t.input = NumberInput::Polled;
    t.open = open;
    t.closeDriver = closeDriver;
    t.write = write;
    // Only Refused tools keep a refusal text; for all other write kinds it is cleared.
    t.writeRefusal = write == WriteKind::Refused ? refusal : QString();
    t.uid = uid;
    return t;
}

CardToolTraits keys(int tool, bool digitsOnly, const QString &refusal)
{
    // Key tools need nothing opened and use the entered number as their UID; their write kind
    // keeps the struct's default.
    CardToolTraits t;
    t.tool = tool;
    t.input = NumberInput::Keys;
    t.digitsOnly = digitsOnly;
    t.open = OpenKind::Nothing;
    t.writeRefusal = refusal;
    t.uid = UidSource::Number;
    return t;
}

CardToolTraits serial(int tool, int portTool, const QString &refusal, UidSource uid)
{
    CardToolTraits t;
    t.tool = tool;
    t.input = NumberInput::Serial;
    t.open = OpenKind::SerialPort;
    t.serialPortTool = portTool;
    t.writeRefusal = refusal;
    t.uid = uid;
    return t;
}

QHash<int, CardToolTraits> buildTable()
{
    using enum OpenKind;
    using enum WriteKind;
    QHash<int, CardToolTraits> m;
    // insert replaces an earlier entry with the same id, so each tool id ends up with its last
    // add.
    auto add = [&m](CardToolTraits t) { m.insert(t.tool, t); };

    add(polled(0, Driver, true, PlainNumber, UidSource::Number));                  // SLE4442, serial
    add(polled(1, Driver, true, CardData, UidSource::Number));                     // magnetic HCE300
    add(keys(2, true, QStringLiteral("射频卡不能写卡！")));                          // RF reader typing digits
    // One M1 record serves tools 3 and 19, with only the tool id changed between them.
    CardToolTraits m1 = polled(3, Driver, true, CardData, UidSource::Driver);       // M1, serial
    add(m1);
    m1.tool = 19;
    add(m1);
    // Tools 4 and 16 share the M1 traits but report their UID in the signed form.
    CardToolTraits signedM1 = polled(4, Driver, true, CardData, UidSource::Driver);
    signedM1.uidForm = UidForm::Signed;
    add(signedM1);                                                                  // M1, serial
    signedM1.tool = 16;
    add(signedM1);                                                                  // M1, USB
    add(polled(18, Driver, true, CardData, UidSource::Driver));                     // M1 果核, USB
    // The printer has nothing to open, keeps its driver open on close, refuses writes and gets
    // oneTry.
    CardToolTraits printer = polled(5, Nothing, false, Refused, UidSource::Number); // rewritable-card printer
    printer.oneTry = true;
    add(printer);
    add(serial(6, 6, kReadOnly, UidSource::Number));                                // track-2 text ";...?"
    add(keys(7, true, kUnknownType));
    add(serial(8, 6, kReadOnly, UidSource::Number));                                // plain text on tool 6's port
    // The typed tool is built by hand: Typed input, nothing to open, the unknown-type refusal and
    // validation input type 1.
    CardToolTraits typed;
    typed.tool = kTypedCardTool;
    typed.input = NumberInput::Typed;
    typed.open = Nothing;
    typed.writeRefusal = kUnknownType;
    typed.validationInputType = 1;
    add(typed);
    // The camera starts out as a polled tool, but its input is then switched to Message, so
    // ReadCardNumber does not poll it.
    CardToolTraits camera = polled(10, Driver, true, Refused, UidSource::Number);  // code camera
    camera.input = NumberInput::Message;
    camera.validationInputType = 1;
    add(camera);
    add(polled(11, Nothing, false, CardData, UidSource::Number));                   // track-2 reader/writer
    add(polled(12, Driver, true, Refused, UidSource::Number));                      // swipe reader
    add(serial(13, 13, kUnknownType, UidSource::None));                             // plain text on its own port
    add(keys(14, false, kUnknownType));
    CardToolTraits idCard = polled(15, Driver, true, Refused, UidSource::Number);   // identity-card reader
    idCard.validationInputType = 1;
    add(idCard);
    add(polled(17, Driver, true, PlainNumber, UidSource::Number));                  // SLE4442 T6, USB
    // Tool 20 refuses writes with its own text, and CloseCardDevice leaves its driver open.
    CardToolTraits idTag = polled(20, Driver, false, Refused, UidSource::Number,
                                  QStringLiteral("果核RI-675D-USB不能写卡！"));       // 125 kHz ID tags
    idTag.validationInputType = 1;
    add(idTag);
    add(keys(21, true, QStringLiteral("果核GH-442不能写卡！")));
    return m;
}

} // namespace

const CardToolTraits &cardToolTraits(int tool)
{
    static const QHash<int, CardToolTraits> table = buildTable();
    // This is the record for ids missing from the table: the struct's defaults plus the
    // unknown-type write refusal.
    static const CardToolTraits none = [] {
        CardToolTraits t;
        t.writeRefusal = kUnknownType;
        return t;
    }();
    const auto it = table.constFind(tool);
    // For example, tool 22 has no entry and gets the shared default record.
    return it == table.constEnd() ? none : *it;
}

} // namespace dc::cards

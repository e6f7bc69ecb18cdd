/*
 * Routes each card operation by the tool's traits. The open, read, write and close routines look
 * up cardToolTraits and then use the tool's driver from the lazily created driver set, use the
 * caller's serial port, or do nothing. Frames from serial readers are parsed by
 * ParseSerialCardData rather than ReadCardNumber. A write composes the card data from the database
 * write counter, writes it through the driver, then advances the counter and binds the UID, in
 * that order. The driver set, the set of gone readers and IDCardReadAborted are state shared on
 * the GUI thread.
 */
#include "members/cards/CardCommon.h"

#include "core/devices/DeviceRegistration.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/members/cards/CardRecords.h"
#include "database/members/cards/Cards.h"
#include "core/settings/SystemParameters.h"
#include "members/cards/CardToolTraits.h"
#include "members/cards/CardValidation.h"
#include "members/cards/VisualCard.h"
#include "members/cards/WriteCardTimes.h"
#include "members/drivers/CardDeviceSettings.h"

#include <QSerialPort>
#include <QSet>

namespace dc::cards {

namespace {

std::unique_ptr<drivers::CardDriverSet> &driverSetSlot()
{
    // The slot stays empty until cardDrivers or useCardDeviceBackend first fills it.
    static std::unique_ptr<drivers::CardDriverSet> set;
    return set;
}

drivers::CardDriver *driverOrMessage(int tool)
{
    // Shows the tool's no-driver message when the set has no driver for it, so callers only have
    // to test for nullptr.
    drivers::CardDriver *d = cardDrivers().driver(tool);
    if (!d)
        ShowMsg(drivers::noDriverMessage(tool));
    return d;
}

constexpr int kIdCardTool = 15;

// The rewritable-card printers differ by kind: the RFID printer (7) reads
// like a typed number, the TRW RFID printer (6) reports the card's own UID.
int validationInputType(const CardToolTraits &t)
{
    // For the card-printer tool, the current VisualCardType overrides the table, and type 7
    // validates as input type 1; every other tool keeps the value from its traits.
    return t.tool == kVisualCardTool && VisualCardType == 7 ? 1 : t.validationInputType;
}

UidSource uidSource(const CardToolTraits &t)
{
    // For the card-printer tool, VisualCardType 6 takes the UID from the driver's read; everything
    // else keeps the UID source from its traits.
    return t.tool == kVisualCardTool && VisualCardType == 6 ? UidSource::Driver : t.uid;
}

// Track-2 text comes as ";" number "?", possibly behind a frame byte.
QString trackTwoNumber(const QString &text)
{
    // For example, a frame byte followed by ";12345?" gives "12345", because the last ';' before
    // the first '?' opens the number. Text with no '?', or with no ';' before it, gives an empty
    // string.
    const int end = text.indexOf(QLatin1Char('?'));
    if (end < 0)
        return {};
    const int start = text.lastIndexOf(QLatin1Char(';'), end);
    return start < 0 ? QString() : text.mid(start + 1, end - start - 1);
}

// A reader that stops answering is told once; reads go on quietly and
// pick it up again once it is back.
void tellReaderGone(int tool, const drivers::CardRead &read)
{
    // Holds the tools whose reader has been reported gone. A read that is not gone removes the
    // tool, so a later loss is reported again.
    static QSet<int> gone;
    if (!read.readerGone) {
        gone.remove(tool);
        return;
    }
    if (!gone.contains(tool)) {
        gone.insert(tool);
        ShowMsg(read.message);
    }
}

} // namespace

drivers::CardDriverSet &cardDrivers()
{
    // The first use picks the backend configured for MachineIP. useCardDeviceBackend replaces the
    // whole set, dropping any drivers created before.
    if (!driverSetSlot())
        useCardDeviceBackend(drivers::configuredDeviceBackend(MachineIP));
    return *driverSetSlot();
}

void useCardDeviceBackend(drivers::DeviceBackend backend)
{
    driverSetSlot() = std::make_unique<drivers::CardDriverSet>(backend);
}

std::unique_ptr<drivers::idcard::IdCardPort> openIdCardPort()
{
    std::unique_ptr<drivers::idcard::IdCardPort> port = cardDrivers().idCardPort();
    if (!port)
        ShowMsg(drivers::noDriverMessage(kIdCardTool));
    return port;
}

QString composeCardData(const QString &cardNumber, int cardSort, int writeCount, const QString &userUnitId)
{
    // The suffix is built for writeCount + 1, the write about to happen, so after 4 writes the
    // data carries 5.
    return cardNumber + db::cardDataSuffix(userUnitId, cardSort, writeCount + 1);
}

bool OpenCardDevice(int cardToolId, QSerialPort *port)
{
    // The card printers' reads need no device opened, but a printer there must be.
    if (cardToolId == kVisualCardTool && !visualCardPrinterReachable()) {
        ShowMsg(drivers::noDriverMessage(cardToolId));
        return false;
    }
    const CardToolTraits &t = cardToolTraits(cardToolId);
    switch (t.open) {
    case OpenKind::Driver: {
        drivers::CardDriver *d = driverOrMessage(cardToolId);
        return d && d->open();
    }
    case OpenKind::SerialPort:
        if (!port)
            return false;
        // The port is closed first, since an earlier call may have left it open, and it is then
        // reopened with the configured name.
        port->close();
        // The serial tools share two configured ports: a serialPortTool of 13 uses tool 13's port,
        // and any other value uses tool 6's port.
        port->setPortName(drivers::CardDeviceSettings::serialDevice(
            t.serialPortTool == 13 ? CardToolPorts.Tool13ComPort : CardToolPorts.Tool6ComPort));
        port->setBaudRate(QSerialPort::Baud9600);
        if (!port->open(QIODevice::ReadOnly)) {
            ShowMsg(port->errorString());
            return false;
        }
        return true;
    case OpenKind::Nothing:
        return true;
    // Fails falls out of the switch and returns false.
    case OpenKind::Fails:
        break;
    }
    return false;
}

int ReadValidationInputType(int cardToolId)
{
    return validationInputType(cardToolTraits(cardToolId));
}

bool ReadCardNumber(int cardSort, int cardToolId, QString &cardNumber, bool skipValidation, QString &cardUID)
{
    // Clearing the UID first means a failed read never leaves an earlier card's UID behind.
    cardUID.clear();
    const CardToolTraits &t = cardToolTraits(cardToolId);
    // Only polled tools read here; typed, keyed, serial and message tools return false at once.
    if (t.input != NumberInput::Polled)
        return false;
    drivers::CardRead read;
    if (cardToolId == kVisualCardTool) {
        read = ReadVisualCard();
    } else {
        drivers::CardDriver *d = cardDrivers().driver(cardToolId);
        if (!d)
            return false;
        // The abort flag is cleared as each identity-card read starts, and a read that ends sets
        // it again below.
        if (cardToolId == kIdCardTool)
            IDCardReadAborted = 0;
        read = d->read();
        tellReaderGone(cardToolId, read);
    }
    QString number = read.data;
    if (read.ended) {
        // The identity card's wait gave up: said once, and polling ends.
        IDCardReadAborted = 1;
        ShowMsg(read.message);
    }
    // An empty read (no card present) returns false without any message.
    if (number.isEmpty())
        return false;
    if (!skipValidation && !ValidateCard(validationInputType(t), cardSort, number))
        return false;
    cardNumber = number;
    const UidSource uid = uidSource(t);
    // A Driver source gives the driver's read.uid, a Number source repeats the card number, and
    // None gives an empty string.
    cardUID = uid == UidSource::Number ? number : uid == UidSource::Driver ? read.uid : QString();
    return true;
}

void ParseSerialCardData(int cardToolId, int cardSort, const QByteArray &frame, QString &cardNumber)
{
    const QString text = QString::fromLatin1(frame);
    QString number;
    switch (cardToolId) {
    case 6:
        number = trackTwoNumber(text);
        break;
    case 8:
        number = text.trimmed();
        if (WriteCardNumOrCardID == 1)
            GetCardNumByCustomerID(number, number);
        break;
    case 13:
        number = text.trimmed();
        break;
    default:
        break;
    }
    // Every serial number is validated with input type 0. Tool ids other than 6, 8 and 13 yield no
    // number, so they always clear cardNumber.
    if (!number.isEmpty() && ValidateCard(0, cardSort, number))
        cardNumber = number;
    else
        cardNumber.clear();
}

void CheckWriteCardTimes(int cardSort, const QString &cardNumber, QString &cardData)
{
    // Clearing the data first means a counter that cannot be read leaves it empty.
    cardData.clear();
    const auto count = readWriteCardTimes(cardNumber, cardSort);
    if (!count) {
        ShowMsg(QStringLiteral("读取写卡次数失败!"));
        return;
    }
    cardData = composeCardData(cardNumber, cardSort, *count, UserUnitID);
}

bool WriteCardNumber(int cardSort, int cardToolId, const QString &cardNumber)
{
    const QString number = cardNumber.trimmed();
    if (number.isEmpty()) {
        ShowMsg(QStringLiteral("卡号为空，不能写卡!"));
        return false;
    }
    // Only a card the database knows is written: its counter and binding
    // must follow the card.
    const auto count = readWriteCardTimes(number, cardSort);
    if (!count) {
        ShowMsg(QStringLiteral("卡号[%1]不存在，不能写卡!").arg(number));
        return false;
    }
    // With encryption off, the data carries the counter suffix; with it on, only the number goes
    // in and the request carries the encrypt flag.
    const QString cardData =
        EnableWriteCardEncrypt == 0 ? composeCardData(number, cardSort, *count, UserUnitID) : number;
    if (ShowMsg(QStringLiteral("确定写入卡号：") + number, 2) != mrYes)
        return false;
    QString boundUid;
    OperateCardUID(boundUid, number, cardSort, 0);

    const CardToolTraits &t = cardToolTraits(cardToolId);
    if (t.write == WriteKind::Refused) {
        ShowMsg(t.writeRefusal);
        return false;
    }
    drivers::CardDriver *d = driverOrMessage(cardToolId);
    if (!d)
        return false;
    // PlainNumber tools are sent the bare number, and CardData tools are sent the composed data.
    drivers::CardWriteRequest request{t.write == WriteKind::PlainNumber ? number : cardData, number, cardSort, boundUid,
                                      {}, EnableWriteCardEncrypt != 0};
    // With ISCheckCardUID 0, the driver is given a callback that asks whether a UID is already
    // bound for this card sort.
    if (ISCheckCardUID == 0)
        request.uidBound = [cardSort](const QString &uid) { return IsCardUIDBound(uid, cardSort); };
    const drivers::CardWriteResult w = d->write(request);
    if (!w.ok) {
        // Both the notice and the message are shown when present, notice first.
        if (!w.notice.isEmpty())
            ShowMsg(w.notice);
        if (!w.message.isEmpty())
            ShowMsg(w.message);
        return false;
    }

    // The card now carries count + 1; the counter must move from exactly the
    // count it was composed with, or two cards would carry one count.
    if (!IncWriteCardTimes(number, cardSort, *count)) {
        ShowMsg(QStringLiteral("卡号[%1]的写卡次数已被其他工作站改变，请重新写卡!").arg(number));
        return false;
    }
    // ISCheckCardUID 1 binds an empty UID. Otherwise Driver-source tools bind the UID the write
    // reported, and other tools bind the number.
    QString uid = ISCheckCardUID == 1 ? QString() : t.uid == UidSource::Driver ? w.uid : number;
    if (!OperateCardUID(uid, number, cardSort, 1))
        return false;
    UploadCardReaderInfo(cardToolId);
    ShowMsg(QStringLiteral("写卡成功"));
    return true;
}

bool CloseCardDevice(int cardToolId, QSerialPort *port)
{
    const CardToolTraits &t = cardToolTraits(cardToolId);
    // The port is closed only for serial-port tools, and the driver only when the traits ask for
    // it.
    if (t.open == OpenKind::SerialPort && port)
        port->close();
    if (t.closeDriver) {
        if (drivers::CardDriver *d = cardDrivers().driver(cardToolId))
            d->close();
    }
    return true;
}

void RecordCardSwipe(const QString &memberId)
{
    bool ok = false;
    const int id = memberId.trimmed().toInt(&ok);
    // A member id that is not an integer records nothing.
    if (!ok)
        return;
    db::RecordCardSwipe(acnRAZCharge(), id);
}

} // namespace dc::cards

/*
 * Drives the TRW rewritable card printer over the TrwPort interface, both to read a member's card
 * number and to print the card's face. Each public operation picks the port from the card type and
 * settings and opens it, and a PortGuard closes it on every return path. Failures go through
 * fail(), which can cancel card entry, shows any message and resets the printer to give the card
 * back. A print first checks or writes the card number (magnetic track 2, an RFID block, or for
 * type 7 the RFID serial), can verify the card, and then lays out and prints the face text.
 */
#include "members/printers/TrwPrinter.h"

#include "core/MessageBox.h"
#include "core/failures/DatabaseGuard.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/services/CardService.h"
#include "database/engine/Sql.h"
#include "members/cards/CardValidation.h"
#include "members/cards/WriteCardTimes.h"
#include "members/printers/DeviceSteps.h"
#include "members/printers/VisualCardContent.h"

#include <algorithm>

namespace dc::printers {

namespace {

// The port number setupPort uses for USB; it also selects a baud rate of 0.
constexpr int kUsbPort = 100;

// Closes the port at the end of an operation, whatever happened.
class PortGuard {
public:
    // The guard holds a reference to the handle, so it closes whatever m_handle holds when the
    // scope ends. It then zeroes the handle so the printer no longer keeps a closed one.
    PortGuard(TrwPort &port, int &handle) : m_port(port), m_handle(handle) {}
    ~PortGuard()
    {
        if (m_handle != 0)
            m_port.CommClose(m_handle);
        m_handle = 0;
    }

private:
    TrwPort &m_port;
    int &m_handle;
};

// The tail of the "(ret=" messages: the code followed by a closing parenthesis, so 35 gives "35)".
QString ret(int code)
{
    return QString::number(code) + QLatin1Char(')');
}

} // namespace

// Two-character pairs are taken from the end backwards, so "A1B2C3D4" becomes "D4C3B2A1". With an
// odd length, the leading character is left over and is appended last.
bool UIDToCardNumber(const QString &hex, QString &number, int hexLength, int decimalLength)
{
    if (hex.size() != hexLength)
        return false;
    QString reversed;
    for (int i = hex.size() - 2; i >= 0; i -= 2)
        reversed += hex.mid(i, 2);
    if (hex.size() % 2)
        reversed += hex.left(1);
    // Characters that are no hexadecimal digits are skipped.
    quint64 value = 0;
    bool any = false;
    for (const QChar c : reversed) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (digit < 0)
            continue;
        // If value already uses its top four bits, another multiply by 16 would lose them, so the
        // conversion fails instead of wrapping.
        if (value > (~quint64(0) >> 4))
            return false;
        value = value * 16 + quint64(digit);
        any = true;
    }
    // Text made only of non-hex characters returns false and leaves `number` untouched.
    if (!any)
        return false;
    // For example, "01000000" with lengths 8 and 10 reverses to "00000001", which gives value 1
    // and then "0000000001".
    number = QString::number(value).rightJustified(decimalLength, QLatin1Char('0'));
    return true;
}

QByteArray ReverseCardBlock(const QByteArray &text)
{
    // text[i] goes to byte 15-i, so the first character lands in the last byte. A short text
    // leaves leading zero bytes, and bytes past the 16th are dropped.
    QByteArray block(16, '\0');
    const qsizetype n = std::min<qsizetype>(text.size(), 16);
    for (qsizetype i = 0; i < n; ++i)
        block[15 - i] = text[i];
    return block;
}

QByteArray cardBlockText(const QByteArray &block)
{
    QByteArray reversed = block;
    std::reverse(reversed.begin(), reversed.end());
    // After the reversal, the text written by ReverseCardBlock is at the front and its zero
    // padding trails, so the text is cut at the first zero byte. A block with no zero byte is
    // returned whole.
    const qsizetype zero = reversed.indexOf('\0');
    return zero < 0 ? reversed : reversed.left(zero);
}

QString signedSerialText(const QString &hex)
{
    bool ok = false;
    // The text is parsed as unsigned 32-bit and reinterpreted as signed, so a serial with the top
    // bit set prints negative. Non-hex text, or text wider than 32 bits, gives an empty string.
    const quint32 value = hex.toUInt(&ok, 16);
    return ok ? QString::number(qint32(value)) : QString();
}

TrwPrinter::TrwPrinter(TrwPort &port, DeviceSteps &steps, int visualCardType)
    : m_port(port), m_steps(steps), m_type(visualCardType)
{
}

// Type 7 always uses USB. For other types, a Tool5ComPort setting of "USB" (any case, blanks
// trimmed) wins; otherwise the COM number for type 5 is used, and for any other type the type 6
// number.
void TrwPrinter::setupPort()
{
    if (serialOnly()) {
        m_portNumber = kUsbPort;
    } else if (CardToolPorts.Tool5ComPort.trimmed().toUpper() == QLatin1String("USB")) {
        m_portNumber = kUsbPort;
    } else {
        m_portNumber = m_type == 5 ? CardToolPorts.Tool5PrinterComNo5 : CardToolPorts.Tool5PrinterComNo6;
    }
    m_baud = m_portNumber == kUsbPort ? 0 : 9600;
}

// This is the common failure exit. It cancels card entry (mode 4) when asked, shows a non-empty
// message, then calls Reset with resetMode, which gives the card back. It returns false so callers
// can return its result directly.
bool TrwPrinter::fail(const QString &message, int resetMode, bool cancel)
{
    if (cancel)
        m_port.CancalCardIn(m_handle, 4);
    if (!message.isEmpty())
        ShowMsg(message);
    m_port.Reset(m_handle, resetMode);
    return false;
}

bool TrwPrinter::readNumber(QString &cardNo, bool inPrint)
{
    m_steps.step(QStringLiteral("正在读卡…"));
    QByteArray buffer;
    if (!rfid()) {
        // Track 2 is read first. Code 35 (track empty) is not an error; it sends the read on to
        // track 3, as does track 2 text that is empty after trimming.
        const int r2 = m_port.SecondTrackRead(m_handle, buffer, 15);
        if (r2 != kTrwOk && r2 != kTrwNoTrack2) {
            // The shared CardReadFailed flag marks a failed device read; callers clear it before
            // they read.
            CardReadFailed = 1;
            return fail((inPrint ? QStringLiteral("读卡失败,第2磁道(ret=") : QStringLiteral("读卡失败,第2磁道!(ret="))
                            + ret(r2),
                        5);
        }
        cardNo = QString::fromLatin1(buffer).trimmed();
        if (cardNo.isEmpty() || r2 == kTrwNoTrack2) {
            buffer.clear();
            const int r3 = m_port.ThirdTrackRead(m_handle, buffer, 15);
            if (r3 != kTrwOk) {
                CardReadFailed = 1;
                return fail(QStringLiteral("读卡失败,第3磁道(ret=") + ret(r3), 5);
            }
            cardNo = QString::fromLatin1(buffer).trimmed();
        }
    } else {
        // Sector 0 holds the number in the reversed-block layout that printInsertedCard writes, so
        // it is decoded with cardBlockText. Sectors 1 and 2 are read only while the number is
        // still empty, and their text runs front to back up to the first zero byte.
        m_steps.pause(10);
        const QByteArray key = visualCardKey();
        const int r = m_port.RfidCardRequestAndReadDataSector(m_handle, 0, 0, 0, key, buffer, 15);
        if (r != kTrwOk) {
            CardReadFailed = 1;
            return fail(QStringLiteral("读卡失败(ret=") + ret(r), 15);
        }
        cardNo = QString::fromLatin1(cardBlockText(buffer)).trimmed();
        const QString texts[] = {QStringLiteral("读二磁道失败(ret="), QStringLiteral("读三磁道失败(ret=")};
        for (int sector = 1; sector <= 2 && cardNo.isEmpty(); ++sector) {
            buffer.clear();
            const int rs = m_port.RfidCardRequestAndReadDataSector(m_handle, 0, sector, 0, key, buffer, 15);
            if (rs != kTrwOk) {
                CardReadFailed = 1;
                return fail(texts[sector - 1] + ret(rs), 15);
            }
            const qsizetype zero = buffer.indexOf('\0');
            cardNo = QString::fromLatin1(zero < 0 ? buffer : buffer.left(zero)).trimmed();
        }
    }
    // When cards carry the CustomerID, the text read is mapped back, in place, to the card number.
    if (WriteCardNumOrCardID == 1)
        cards::GetCardNumByCustomerID(cardNo, cardNo);
    return true;
}

// This is the type 7 read: wait for the card, then read its RFID serial. A serial that is not 8
// characters long leaves cardNo and UID empty yet still returns true, so callers treat an empty
// number as a blank card.
bool TrwPrinter::readSerialNumber(QString &cardNo, bool inPrint)
{
    if (m_port.CardInOver(m_handle, 5) != kTrwOk)
        return fail(inPrint ? QStringLiteral("无插入卡,写卡失败") : QStringLiteral("无插入卡,读卡失败"), 6);
    QByteArray serial;
    if (m_port.RfidCardRequestAndReadNum(m_handle, serial, 5) != kTrwOk)
        return fail(QStringLiteral("获取卡号失败~！"), 10, false);
    cardNo.clear();
    UIDToCardNumber(QString::fromLatin1(serial).trimmed(), cardNo, 8, 10);
    UID = cardNo;
    return true;
}

bool TrwPrinter::ReadCardNo(QString &cardNo)
{
    StepScope scope(m_steps);
    m_steps.step(QStringLiteral("正在读卡…"));
    setupPort();
    // The flag is cleared before the port opens, so it reflects only this read.
    CardReadFailed = 0;
    m_handle = m_port.CommOpen(m_portNumber, m_baud);
    PortGuard guard(m_port, m_handle);
    // Without a port there is no card to read.
    if (m_handle == 0) {
        ShowMsg(QStringLiteral("串口打开失败~！"));
        return false;
    }
    if (serialOnly()) {
        m_steps.pause(3);
        return readSerialNumber(cardNo, false);
    }
    m_steps.pause(10);
    bool read = false;
    // The read, including its customer-id lookup, runs under GuardDatabase. When GuardDatabase
    // returns false, the card is given back without a message from here.
    if (!GuardDatabase(QStringLiteral("TrwPrinter.ReadCardNo"), [&] { read = readNumber(cardNo, false); }))
        return fail({}, 5, false);
    if (!read)
        return false;
    // For RFID cards the serial is read again only to refresh UID. Its result code is ignored, and
    // an empty serial leaves UID as it was.
    if (rfid()) {
        QByteArray serial;
        m_port.RfidCardRequestAndReadNum(m_handle, serial, 10);
        const QString s = QString::fromLatin1(serial).trimmed();
        if (!s.isEmpty())
            UID = signedSerialText(s);
    }
    return true;
}

// The card's serial is compared with UID. With UID set, a different serial is refused. With UID
// empty, a serial already bound to a member card is refused. Otherwise UID takes the card's
// serial. An unreadable serial passes.
bool TrwPrinter::uidCheck(const QString &cardNum)
{
    QByteArray serial;
    m_port.RfidCardRequestAndReadNum(m_handle, serial, 10);
    const QString s = QString::fromLatin1(serial).trimmed();
    if (s.isEmpty())
        return true;
    const QString uid = signedSerialText(s);
    if (!UID.isEmpty() && UID != uid)
        return fail(QStringLiteral("此卡非卡号[") + cardNum + QStringLiteral("]会员的在用卡"), 6, false);
    if (UID.isEmpty() && cards::IsCardUIDBound(uid, kMemberCardSort))
        return fail(QStringLiteral("该卡已被其他会员使用"), 6, false);
    UID = uid;
    return true;
}

bool TrwPrinter::printLines(int memberId, const QString &changeIdList, int printType)
{
    m_steps.step(QStringLiteral("正在打印视窗卡…"));
    // The buffer is cleared first so no text from an earlier print is mixed in. The face is laid
    // out by family (TrwSerial for type 7) and the NatecPrintMode setting, and each line is sent
    // as GBK bytes with its length.
    m_port.PrintBufferClear(m_handle, 20);
    const int mode = natecPrintMode();
    const std::optional<PrintInfo> info = GetVisualCardPrintInfo(memberId, changeIdList, printType);
    // The server refused or failed and has already said why, so the card is reset without a second
    // message.
    if (!info)
        return fail({}, 6, false);
    const PrinterFamily family = serialOnly() ? PrinterFamily::TrwSerial : PrinterFamily::Trw;
    for (const PlacedLine &l : layoutCardFace(family, mode, memberId, *info).lines) {
        const QByteArray text = toGbk(l.text);
        m_port.PrintCharacterDataSetting(m_handle, l.direction, l.x, l.y, text, int(text.size()), 15);
        m_steps.pause(5);
    }
    m_steps.pause(10);
    // Only ErasePrintDischarge's result decides success; the results of the per-line calls are not
    // checked.
    const int r = m_port.ErasePrintDischarge(m_handle, 1, 1, 1, 15);
    if (r != kTrwOk)
        return fail(QStringLiteral("打印失败"), 6);
    return true;
}

bool TrwPrinter::PrintCard(int memberId, const QString &changeIdList, int printType, bool promptCard,
                           bool writeNumber, bool verifyCard)
{
    // The member is checked before the port opens, so a missing member never touches the printer.
    if (!memberIdGiven(memberId))
        return false;
    StepScope scope(m_steps);
    m_steps.step(QStringLiteral("正在连接视窗卡打印机…"));
    setupPort();
    m_handle = m_port.CommOpen(m_portNumber, m_baud);
    PortGuard guard(m_port, m_handle);
    if (m_handle == 0) {
        ShowMsg(QStringLiteral("串口打开失败~！"));
        return false;
    }
    if (promptCard)
        ShowMsg(QStringLiteral("请插入会员卡！"));
    m_steps.pause(10);
    bool printed = false;
    // A database failure anywhere in the print aborts it and gives the card back (Reset mode 6)
    // without an entry cancel.
    if (!GuardDatabase(QStringLiteral("TrwPrinter.PrintCard"), [&] {
            printed = printInsertedCard(memberId, changeIdList, printType, writeNumber, verifyCard);
        }))
        return fail({}, 6, false);
    return printed;
}

bool TrwPrinter::printInsertedCard(int memberId, const QString &changeIdList, int printType, bool writeNumber,
                                   bool verifyCard)
{
    QString cardData;
    QString cardNum;
    // Type 7 writes nothing: the serial read from the card must equal the registered card number
    // before the face prints.
    if (serialOnly()) {
        GetMemberCardNum(memberId, cardData, cardNum);
        QString read;
        if (!readSerialNumber(read, true))
            return false;
        if (read.isEmpty())
            return fail(QStringLiteral("此卡为空卡,无法打印!"), 15, false);
        if (read != cardNum)
            return fail(QStringLiteral("此卡[") + read + QStringLiteral("]与登记的会员卡[") + cardNum
                            + QStringLiteral("]卡号不一致,无法打印!"),
                        15, false);
        return printLines(memberId, changeIdList, printType);
    }
    // Other types wait for the card first; a timeout fails with the write-failed message and
    // cancels entry.
    if (m_port.CardInOver(m_handle, 10) != kTrwOk)
        return fail(QStringLiteral("写卡失败"), 6);
    GetMemberCardNum(memberId, cardData, cardNum);
    if (writeNumber) {
        m_steps.step(QStringLiteral("正在写卡…"));
        m_port.PrintBufferClear(m_handle, 20);
        if (!rfid()) {
            const QByteArray data = cardData.toLatin1();
            m_port.JISSecondTrackDataSetting(m_handle, data, int(data.size()), 100);
            // The magnetic path sets track 2 to cardData, then writes it; only the write's result
            // is checked.
            if (m_port.MagneticStripeWrite(m_handle, 6, 6) != kTrwOk)
                return fail(QStringLiteral("写卡失败"), 6);
        } else {
            // RFID cards pass the UID check unless ISCheckCardUID is nonzero. The data then goes
            // into the block reversed, so readNumber's sector 0 decode gets it back.
            if (ISCheckCardUID == 0 && !uidCheck(cardNum))
                return false;
            // Too long for the block: refused before anything is
            // written, and the card comes back.
            if (cardData.size() > 16)
                return fail(QStringLiteral("荣大SYGH-450M 卡号要<11位！"), 6, false);
            if (m_port.RfidCardRequestAndWriteData(m_handle, 1, 0, visualCardKey(),
                                                   ReverseCardBlock(cardData.toLatin1()), 15)
                != kTrwOk)
                return fail(QStringLiteral("写卡失败"), 6);
        }
        // The card's write count is raised only after a successful write.
        cards::IncWriteCardTimes(cardNum, kMemberCardSort);
    }
    if (verifyCard) {
        const auto read = [this]() -> std::optional<QString> {
            CardReadFailed = 0;
            QString n;
            return readNumber(n, true) ? std::optional<QString>(n) : std::nullopt;
        };
        // This makes up to five reads through checkMemberCard. Since failedReadGivesBack is true,
        // a failed read also gives the card back through Reset mode 15 and asks for it again.
        if (!checkMemberCard(cardNum, read, [this] { m_port.Reset(m_handle, 15); }, true, m_steps, 10, false))
            return false;
    }
    // Without a write, the number already on the card must pass validation (only with encryption
    // off), must match the registered number after trimming, and RFID cards must pass the UID
    // check before the face prints.
    if (!writeNumber) {
        CardReadFailed = 0;
        QString read;
        if (!readNumber(read, true))
            return false;
        if (EnableWriteCardEncrypt == 0 && !cards::ValidateCard(0, kMemberCardSort, read))
            return fail({}, 6, false);
        if (read.trimmed() != cardNum.trimmed())
            return fail(QStringLiteral("此卡[") + read + QStringLiteral("]与登记的会员卡[") + cardNum
                            + QStringLiteral("]卡号不一致,无法打印!"),
                        6, false);
        if (rfid() && ISCheckCardUID == 0 && !uidCheck(cardNum))
            return false;
    }
    return printLines(memberId, changeIdList, printType);
}

// The port is opened only to reset the printer with mode 10; the guard closes it.
void TrwPrinter::ResetPrinter()
{
    setupPort();
    m_handle = m_port.CommOpen(m_portNumber, m_baud);
    PortGuard guard(m_port, m_handle);
    if (m_handle == 0) {
        ShowMsg(QStringLiteral("串口打开失败~！"));
        return;
    }
    m_port.Reset(m_handle, 10);
}

} // namespace dc::printers

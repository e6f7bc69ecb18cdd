/*
 * Drives a rewritable card printer through NatecPort with the handle from ReWriteConnect. A read
 * or a print opens the connection and asks the operator to confirm a card. It then waits for the
 * card and runs its work inside GuardDatabase. Once the open has succeeded, it ejects the card and
 * closes whatever the work returned. Type 3 moves the card number through the RF module (reset,
 * find a port, open, transfer, close). Other types use magnetic track 8. NatecError shows a
 * message, can call ReWriteLED, and pauses.
 */
#include "members/printers/NatecPrinter.h"

#include "platform/AppPaths.h"
#include "core/MessageBox.h"
#include "core/failures/DatabaseGuard.h"
#include "core/settings/SystemParameters.h"
#include "core/services/CardService.h"
#include "database/engine/Sql.h"
#include "members/cards/CardValidation.h"
#include "members/cards/WriteCardTimes.h"
#include "members/printers/DeviceSteps.h"
#include "members/printers/VisualCardContent.h"
#include "platform/IniFile.h"

namespace dc::printers {

namespace {

const QString kFont = QStringLiteral("宋体");

// Text up to the first zero byte, never more than 256 bytes; "12345" followed by zeros gives
// "12345".
QString bufferText(const QByteArray &buffer)
{
    const qsizetype zero = buffer.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? buffer.left(256) : buffer.left(std::min<qsizetype>(zero, 256)));
}

} // namespace

// Empty when the settings file can't be loaded or the key is unset. Otherwise the part after the
// last backslash is kept, so "a\b" gives "b", and a value without one stays whole because
// lastIndexOf gives -1.
QString natecDeviceName()
{
    platform::IniFile ini(AppPaths::configFile());
    if (!ini.load())
        return {};
    const QString value = ini.value(QStringLiteral("VisualCard"), QStringLiteral("NatecDevice")).trimmed();
    return value.mid(value.lastIndexOf(QLatin1Char('\\')) + 1);
}

NatecPrinter::NatecPrinter(NatecPort &port, DeviceSteps &steps, int visualCardType)
    : m_port(port), m_steps(steps), m_type(visualCardType)
{
}

void NatecPrinter::NatecError(const QString &message, bool led)
{
    ShowMsg(message);
    // With led set it makes the same ReWriteLED(handle, 0, 1) call that NatecOpen makes after
    // connecting.
    if (led)
        m_port.ReWriteLED(m_handle, 0, 1);
    m_steps.pause(5);
}

bool NatecPrinter::NatecOpen()
{
    m_steps.step(QStringLiteral("正在连接视窗卡打印机…"));
    const QString device = natecDeviceName();
    if (device.isEmpty()) {
        NatecError(QStringLiteral("没有该注册项，请安装打印机"), false);
        return false;
    }
    if (m_port.ReWriteStartUp() != 0) {
        NatecError(QStringLiteral("初始化打印机失败，未知异常"), false);
        return false;
    }
    m_handle = m_port.ReWriteConnect(device);
    // Only a handle above 0 counts as connected; any other answer is reset to 0, so later calls
    // see no handle.
    if (m_handle > 0) {
        m_port.ReWriteLED(m_handle, 0, 1);
        m_port.ReWriteBuzzer(m_handle, 5, 5, 1);
        return true;
    }
    m_handle = 0;
    NatecError(QStringLiteral("打印机连接失败"), false);
    return false;
}

bool NatecPrinter::NatecClose()
{
    m_port.ReWriteLED(m_handle, 0, 0);
    const bool ok = m_port.ReWriteDisConnect(m_handle);
    // The handle is cleared even when the disconnect fails.
    m_handle = 0;
    if (!ok)
        NatecError(QStringLiteral("打印机关闭失败"), false);
    return ok;
}

bool NatecPrinter::NatecWriteRF(const QByteArray &cardData)
{
    if (m_port.ReWriteCardMove(m_handle, 3) != 0) {
        NatecError(QStringLiteral("写卡初始化失败"), true);
        return false;
    }
    m_steps.pause(10);
    m_port.ReaderReset();
    const int port = m_port.AutoFind();
    if (port == 0) {
        NatecError(QStringLiteral("获取端口失败"), true);
        return false;
    }
    if (m_port.OpenComm(port) == 0) {
        NatecError(QStringLiteral("打开端口失败"), true);
        return false;
    }
    // The RF port is closed right after the write, whether or not it succeeded.
    const bool written = m_port.WriteCard(0, 1, cardData) > 0;
    m_port.CloseComm();
    if (!written) {
        NatecError(QStringLiteral("打开端口失败"), true);
        return false;
    }
    m_steps.pause(5);
    // The data is on the card even when the card does not move back.
    if (m_port.ReWriteCardMove(m_handle, 4) != 0)
        NatecError(QStringLiteral("写卡初始化失败3"), true);
    return true;
}

bool NatecPrinter::NatecWriteMagnetic(const QByteArray &cardData, int length)
{
    if (m_port.ReWriteCardMove(m_handle, 3) != 0) {
        NatecError(QStringLiteral("写卡初始化失败"), true);
        return false;
    }
    m_steps.pause(10);
    // The stripe is written on track 8 with the length the caller passes.
    if (m_port.ReWriteWriteMagnetic(m_handle, 8, length, cardData) != 0) {
        NatecError(QStringLiteral("写卡初始化失败2"), true);
        return false;
    }
    m_steps.pause(5);
    if (m_port.ReWriteCardMove(m_handle, 4) != 0)
        NatecError(QStringLiteral("写卡初始化失败3"), true);
    return true;
}

bool NatecPrinter::NatecReadCardNumber(QString &cardNo)
{
    StepScope scope(m_steps);
    if (!NatecOpen())
        return false;
    // If the operator declines, or the card wait fails, the printer is closed without
    // ReWriteCardOut.
    if (ShowMsg(QStringLiteral("确定是否插入会员卡"), 2) != mrYes || m_port.ReWriteWaitForCard(m_handle) != 0) {
        NatecClose();
        return false;
    }
    bool read = false;
    GuardDatabase(QStringLiteral("NatecPrinter.NatecReadCardNumber"), [&] { read = readAfterConnect(cardNo); });
    // Eject and close run whether or not the read succeeded.
    m_port.ReWriteCardOut(m_handle);
    NatecClose();
    return read;
}

bool NatecPrinter::readAfterConnect(QString &cardNo)
{
    m_steps.step(QStringLiteral("正在读卡…"));
    if (m_port.ReWriteCardMove(m_handle, 3) != 0)
        return false;
    m_steps.pause(10);
    // Filled with zero bytes so bufferText stops where the card's data ends.
    QByteArray data(256, '\0');
    // Type 3 reads the number through the RF module; any other type reads magnetic track 8.
    if (m_type == 3) {
        m_port.ReaderReset();
        const int port = m_port.AutoFind();
        if (port == 0)
            return false;
        if (m_port.OpenComm(port) == 0)
            return false;
        QByteArray buffer;
        const bool ok = m_port.ReadCard(0, 1, buffer, data) > 0;
        m_port.CloseComm();
        if (!ok)
            return false;
    } else {
        int track = 8;
        int length = 0;
        if (m_port.ReWriteReadMagnetic(m_handle, track, length, data) != 0)
            return false;
    }
    cardNo = bufferText(data);
    // With WriteCardNumOrCardID 1 the stored value is a customer ID and is replaced by its card
    // number.
    if (WriteCardNumOrCardID == 1)
        cards::GetCardNumByCustomerID(cardNo, cardNo);
    m_steps.pause(5);
    return true;
}

bool NatecPrinter::NatecPrintVisualCard(int memberId, const QString &changeIdList, int printType, bool writeNumber)
{
    // A missing member id stops before anything connects.
    if (!memberIdGiven(memberId))
        return false;
    StepScope scope(m_steps);
    if (!NatecOpen())
        return false;
    bool printed = false;
    GuardDatabase(QStringLiteral("NatecPrinter.NatecPrintVisualCard"),
                  [&] { printed = printAfterConnect(memberId, changeIdList, printType, writeNumber); });
    // After a successful open, the card is ejected and the printer closed whatever
    // printAfterConnect returned.
    if (m_port.ReWriteCardOut(m_handle) != 0)
        NatecError(QStringLiteral("退卡失败！"), true);
    NatecClose();
    return printed;
}

bool NatecPrinter::printAfterConnect(int memberId, const QString &changeIdList, int printType, bool writeNumber)
{
    if (m_port.P_ReWriteClear() != 0) {
        NatecError(QStringLiteral("清除内存页面失败"), true);
        return false;
    }
    // Declining the confirmation returns false with no error message.
    if (ShowMsg(QStringLiteral("确定是否插入会员卡"), 2) != mrYes)
        return false;
    m_steps.step(QStringLiteral("等待插入会员卡…"));
    if (m_port.ReWriteWaitForCard(m_handle) != 0) {
        NatecError(QStringLiteral("磁卡插入失败！"), true);
        return false;
    }
    if (writeNumber) {
        m_steps.step(QStringLiteral("正在写卡…"));
        QString cardData;
        QString cardNum;
        GetMemberCardNum(memberId, cardData, cardNum);
        const QByteArray data = cardData.toLatin1();
        // The whole Latin-1 text is written; its size is the magnetic length.
        const bool written = m_type == 3 ? NatecWriteRF(data) : NatecWriteMagnetic(data, int(data.size()));
        if (!written) {
            // A failed write shows this message as well as the one NatecWriteRF or
            // NatecWriteMagnetic already showed.
            NatecError(QStringLiteral("写卡失败"), true);
            return false;
        }
        cards::IncWriteCardTimes(cardNum, kMemberCardSort);
    }
    m_steps.step(QStringLiteral("正在打印视窗卡…"));
    if (m_port.ReWriteClearBuffer(m_handle) != 0) {
        NatecError(QStringLiteral("清除打印机缓存失败"), true);
        return false;
    }
    const int mode = natecPrintMode();
    const std::optional<PrintInfo> info = GetVisualCardPrintInfo(memberId, changeIdList, printType);
    // No print info ends the print here without a message from this method.
    if (!info)
        return false;
    for (const PlacedLine &l : layoutCardFace(PrinterFamily::Natec, mode, memberId, *info).lines) {
        // Every line is sent in the same font, size 18 and style 1, at the line's own direction,
        // with its text converted to GBK.
        if (m_port.P_ReWriteTextOut(l.x, l.y, kFont, 18, 1, l.direction, toGbk(l.text)) != 0) {
            // The print is abandoned after this one message.
            NatecError(QStringLiteral("打印") + l.text + QStringLiteral("失败"), true);
            return false;
        }
        m_steps.pause(5);
    }
    // The buffered lines are committed first, then the card is erased, then ReWritePrint prints; a
    // failure at any step stops the rest.
    if (m_port.P_ReWritePrint(m_handle) != 0) {
        NatecError(QStringLiteral("打印机缓存内容保存失败"), true);
        return false;
    }
    m_steps.pause(100);
    if (m_port.ReWriteEraseCard(m_handle) != 0) {
        NatecError(QStringLiteral("擦除打印信息失败！"), true);
        return false;
    }
    m_steps.pause(10);
    if (m_port.ReWritePrint(m_handle) != 0) {
        NatecError(QStringLiteral("打印失败！"), true);
        return false;
    }
    m_steps.pause(100);
    return true;
}

} // namespace dc::printers

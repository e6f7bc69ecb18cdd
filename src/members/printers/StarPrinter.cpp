/*
 * Drives a Star rewritable card printer through StarPort to read a member card's number and to
 * write and print a member's visual card. StarOpen opens the port once, tracked by an opened flag
 * the caller owns and passes in by reference. StarPrintVisualCard opens the port, runs
 * printAfterOpen inside GuardDatabase, gives the card back with ReSet when printing failed, then
 * closes the port. printAfterOpen draws the card in, can write and verify the number, and then
 * clears the buffer, places each line, erases and prints. Failures are shown through StarErrorMsg,
 * and m_steps gives progress text and pauses.
 */
#include "members/printers/StarPrinter.h"

#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/failures/DatabaseGuard.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/services/CardService.h"
#include "members/cards/CardValidation.h"
#include "members/cards/WriteCardTimes.h"
#include "members/printers/DeviceSteps.h"
#include "members/printers/VisualCardContent.h"

#include <QHash>

namespace dc::printers {

namespace {

bool isError(int code)
{
    // Used for the calls where codes below kStarFirstError still count as success; other calls
    // test for nonzero instead.
    return code >= kStarFirstError;
}

} // namespace

QString StarErrorText(int code, const QString &prefix)
{
    // Codes not in the table get a generic text. For example, code 36993 with prefix P gives P,
    // the error-number label, 36993, and then that code's text.
    static const QHash<int, QString> texts = {
        {36992, QStringLiteral("，串口错误")},     {36993, QStringLiteral("，超时")},
        {36994, QStringLiteral("，检验错误")},     {36995, QStringLiteral("，无效指令")},
        {36996, QStringLiteral("，无效的返回数据")}, {36997, QStringLiteral("，Arrangement溢出")},
        {36998, QStringLiteral("，X溢出")},        {36999, QStringLiteral("，Y溢出")},
        {37000, QStringLiteral("，ImageNum溢出")}, {37001, QStringLiteral("，DischargerMethod溢出")},
        {37006, QStringLiteral("，参数溢出")},     {37375, QStringLiteral("，读卡器没有应答")},
    };
    return prefix + QStringLiteral(",错误号：") + QString::number(code)
        + texts.value(code, QStringLiteral("，未知错误"));
}

void StarErrorMsg(int code, const QString &prefix)
{
    ShowMsg(StarErrorText(code, prefix));
}

StarPrinter::StarPrinter(StarPort &port, DeviceSteps &steps, int visualCardType, bool &opened)
    : m_port(port), m_steps(steps), m_type(visualCardType), m_opened(opened)
{
}

int StarPrinter::port() const
{
    // Only the low byte of the configured port number is used.
    return CardToolPorts.Tool5ComNo & 0xFF;
}

QByteArray StarPrinter::m1Parameter() const
{
    // The fixed "010101" prefix followed by visualCardKey.
    return QByteArrayLiteral("010101") + visualCardKey();
}

bool StarPrinter::StarOpen()
{
    // The flag is shared by reference, so a port already open skips both opening and the type-2
    // reset.
    if (m_opened)
        return true;
    if (m_port.OpenCom(port(), 8, 0, 0, 9600) != 0) {
        ShowMsg(QStringLiteral("串口打开失败！"));
        return false;
    }
    // Only type 2 resets after opening. A failed reset closes the port and leaves the flag false.
    if (m_type == 2) {
        int status = 0;
        const int r = m_port.ReSet(status, 6000);
        if (isError(r)) {
            ShowMsg(QStringLiteral("初始化错误"));
            StarErrorMsg(r, {});
            m_port.CloseCom(port());
            return false;
        }
    }
    m_opened = true;
    return true;
}

bool StarPrinter::StarReset()
{
    // The reset runs only when the port is open. A failed reset returns early with the port still
    // open and the flag still set; otherwise the port is always closed, even if it was never
    // opened.
    if (m_opened) {
        int status = 0;
        const int r = m_port.ReSet(status, 3000);
        if (isError(r)) {
            StarErrorMsg(r, {});
            return false;
        }
    }
    m_port.CloseCom(port());
    m_opened = false;
    return true;
}

bool StarPrinter::StarReadCardNumber(QString &cardNo)
{
    if (!StarOpen())
        return false;
    m_steps.step(QStringLiteral("正在读卡…"));
    int status = 0;
    QByteArray buffer;
    int r = 0;
    // Type 0 reads track 34 directly. Other types first draw the card in with CardRearSide and
    // then read the M1 data with m1Parameter.
    if (m_type == 0) {
        r = m_port.Read(34, buffer, status, 6000);
    } else {
        r = m_port.CardRearSide(status, 6000);
        if (isError(r)) {
            StarErrorMsg(r, QStringLiteral("吸卡失败"));
            return false;
        }
        m_steps.pause(10);
        r = m_port.MF_Read(m1Parameter(), buffer, status, 6000);
    }
    if (isError(r)) {
        StarErrorMsg(r, QStringLiteral("读卡失败"));
        return false;
    }
    // When WriteCardNumOrCardID is 1, the read value is passed through GetCardNumByCustomerID in
    // place.
    cardNo = QString::fromLatin1(buffer).trimmed();
    if (WriteCardNumOrCardID == 1)
        cards::GetCardNumByCustomerID(cardNo, cardNo);
    return true;
}

bool StarPrinter::StarPrintVisualCard(int memberId, const QString &changeIdList, int printType, bool promptCard,
                                      bool writeNumber, bool verifyCard)
{
    if (!memberIdGiven(memberId))
        return false;
    // The step scope holds m_steps for the whole print.
    StepScope scope(m_steps);
    m_steps.step(QStringLiteral("正在连接视窗卡打印机…"));
    if (!StarOpen())
        return false;
    bool printed = false;
    // If the guarded body does not finish, printed stays false and the failure path below runs.
    GuardDatabase(QStringLiteral("StarPrinter.StarPrintVisualCard"), [&] {
        printed = printAfterOpen(memberId, changeIdList, printType, promptCard, writeNumber, verifyCard);
    });
    // A failed print gives the card back before the port closes.
    if (!printed && m_opened) {
        int status = 0;
        m_port.ReSet(status, 3000);
    }
    // The port is closed and the flag cleared on every path that got past StarOpen, successful
    // prints included.
    m_port.CloseCom(port());
    m_opened = false;
    return printed;
}

bool StarPrinter::printAfterOpen(int memberId, const QString &changeIdList, int printType, bool promptCard,
                                 bool writeNumber, bool verifyCard)
{
    if (promptCard)
        ShowMsg(QStringLiteral("请插入会员卡！"));
    m_steps.pause(10);
    int status = 0;
    // The card is drawn in before any writing, for both card types.
    int r = m_port.CardRearSide(status, 6000);
    if (isError(r)) {
        StarErrorMsg(r, QStringLiteral("吸卡失败"));
        return false;
    }
    QString cardData;
    QString cardNum;
    GetMemberCardNum(memberId, cardData, cardNum);
    if (writeNumber) {
        m_steps.step(QStringLiteral("正在写卡…"));
        const QByteArray data = cardData.toLatin1();
        if (m_type == 0) {
            // Type 0 sets the track buffer and then writes it, treating any nonzero code as
            // failure. The M1 write below always passes length 48, whatever the data's size, and
            // is judged by kStarFirstError.
            r = m_port.SettingTrackBuf(60, data, int(data.size()), status, 5000);
            if (r == 0)
                r = m_port.WriteTrack(50, 2, status, 5000);
            if (r != 0) {
                StarErrorMsg(r, {});
                return false;
            }
        } else {
            r = m_port.MF_Write(m1Parameter(), data, 48, status, 1000);
            if (isError(r)) {
                StarErrorMsg(r, {});
                return false;
            }
        }
        // The write count rises only after a successful write.
        cards::IncWriteCardTimes(cardNum, kMemberCardSort);
    }
    m_steps.pause(1000);
    if (verifyCard) {
        const auto read = [this]() -> std::optional<QString> {
            QString n;
            return StarReadCardNumber(n) ? std::optional<QString>(n) : std::nullopt;
        };
        // StarReadCardNumber's StarOpen returns at once because the port is already open.
        // StarReset is passed as the reset action; if it runs, it closes the port and clears the
        // flag, so StarPrintVisualCard then skips its own ReSet.
        if (!checkMemberCard(cardNum, read, [this] { StarReset(); }, false, m_steps, 1000, true))
            return false;
    }
    m_steps.pause(1000);
    m_steps.step(QStringLiteral("正在打印视窗卡…"));
    r = m_port.ClrPrtExpBuf(status, 2000);
    if (r != 0) {
        StarErrorMsg(r, {});
        return false;
    }
    // Missing print info stops with the card still in; StarPrintVisualCard's ReSet then gives it
    // back.
    const std::optional<PrintInfo> info = GetVisualCardPrintInfo(memberId, changeIdList, printType);
    if (!info)
        return false;
    for (const PlacedLine &l : layoutCardFace(PrinterFamily::Star, -1, memberId, *info).lines) {
        // Every line uses mode 2 with its text converted to GBK, and a 5 ms pause follows each
        // line.
        r = m_port.SettingPrintChar(2, l.x, l.y, toGbk(l.text), status, 1000);
        if (r != 0) {
            StarErrorMsg(r, {});
            return false;
        }
        m_steps.pause(5);
    }
    m_steps.pause(10);
    // The old face is erased before the new one is printed.
    r = m_port.EraseDischarge(status, 10000);
    if (r != 0) {
        StarErrorMsg(r, {});
        return false;
    }
    m_steps.pause(10);
    // The face is only printed when this call succeeds.
    r = m_port.PrintDischarge(1, status, 2000);
    if (r != 0) {
        StarErrorMsg(r, {});
        return false;
    }
    return true;
}

} // namespace dc::printers

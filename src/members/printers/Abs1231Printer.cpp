/*
 * Drives a card reader-printer through Abs1231Port: it opens the connection, waits for a card,
 * then reads the 69-byte magnetic field or writes it and prints text lines. Every port call fills
 * m_status, whose three characters (position, error, command state) the lookup tables below turn
 * into text. Each call's result is checked, and a failure shows a message and returns false.
 * ABSReadCardNumber and ABSPrintVisualCard each run ABSOpen then ABSWaitCard under a StepScope, so
 * the note is hidden on every return. Neither of them calls ABSDischarge or ABSClose.
 * m_lineCounter numbers the printed lines and is reset at the start of each print.
 */
#include "members/printers/Abs1231Printer.h"

#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/failures/DatabaseGuard.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/services/CardService.h"
#include "database/members/printers/VisualCard.h"
#include "members/cards/CardValidation.h"
#include "members/cards/WriteCardTimes.h"
#include "members/printers/DeviceSteps.h"
#include "members/printers/VisualCardContent.h"

#include <QHash>

namespace dc::printers {

namespace {

// A character missing from the table becomes its own text, so an unlisted error 'Z' is shown as
// "Z".
QString fromTable(const QHash<char, QString> &table, char c)
{
    return table.value(c, QString(QLatin1Char(c)));
}

// A position past the end of the status reads as '0', so an empty or short status counts as having
// no error or command state set; with status "1", at(status, 2) gives '0'.
char at(const QByteArray &status, int i)
{
    return status.size() > i ? status.at(i) : '0';
}

} // namespace

// Text for the first status character, the card position; the three character tables are built
// once, on first use.
QString ABSStatusText(char c)
{
    static const QHash<char, QString> t = {{'0', QStringLiteral("读卡器内无卡")},
                                           {'1', QStringLiteral("读卡器内有卡")},
                                           {'2', QStringLiteral("卡状态异常")},
                                           {'3', QStringLiteral("读卡器内有卡")},
                                           {'4', QStringLiteral("卡残留在插入口内")}};
    return fromTable(t, c);
}

QString ABSErrorText(char c)
{
    static const QHash<char, QString> t = {
        {'0', QStringLiteral("正常结束")},          {'1', QStringLiteral("读错误")},
        {'2', QStringLiteral("写错误")},            {'3', QStringLiteral("磁卡堵塞在读卡器内")},
        {'4', QStringLiteral("搬送电机异常错误")},  {'5', QStringLiteral("打印部分异常")},
        {'8', QStringLiteral("操作错误")},          {'@', QStringLiteral("电池电压异常")},
        {'A', QStringLiteral("读卡器系统异常")}};
    return fromTable(t, c);
}

QString ABSCommandText(char c)
{
    static const QHash<char, QString> t = {
        {'0', QStringLiteral("指令执行结束")}, {'2', QStringLiteral("指令不能执行")},
        {'3', QStringLiteral("指令执行中")},   {'4', QStringLiteral("等待插卡")},
        {'5', QStringLiteral("执行插入磁卡时,回收专用机（dispenser）中无卡")},
        {'6', QStringLiteral("无回收专用机")}, {'7', QStringLiteral("回收机中回收卡已满")}};
    return fromTable(t, c);
}

// Text for a library result code; any code not listed, such as -5, gets the generic fallback text.
QString ABSResultText(int code)
{
    static const QHash<int, QString> t = {
        {0, QStringLiteral("正常结束")},
        {-10, QStringLiteral("系统资源不足导致失败")},
        {-20, QStringLiteral("读卡器接线错或电源关闭")},
        {-30, QStringLiteral("初始化错误")},
        {-40, QStringLiteral("通讯错误")},
        {-50, QStringLiteral("数据长度不足")},
        {-60, QStringLiteral("超时错误")},
        {-70, QStringLiteral("RWLReadVariableLengthDataL执行之后以外的时间被呼出")},
        {-999, QStringLiteral("其他错误")}};
    return t.value(code, QStringLiteral("异常错误"));
}

// Joins the texts of all three status characters; only the colon changes with fullWidth, so
// ABSCheckResult's messages differ from callChecked's in that character alone.
QString absStatusMessage(const QByteArray &status, bool fullWidth)
{
    const QString colon = fullWidth ? QStringLiteral("：") : QStringLiteral(":");
    return QStringLiteral("错误1") + colon + ABSStatusText(at(status, 0)) + QStringLiteral(";错误2") + colon
        + ABSErrorText(at(status, 1)) + QStringLiteral(";错误3") + colon + ABSCommandText(at(status, 2))
        + QLatin1Char(';');
}

Abs1231Printer::Abs1231Printer(Abs1231Port &port, DeviceSteps &steps) : m_port(port), m_steps(steps) {}

// A non-zero code fails first, before the status is looked at. With bothMustDiffer the status
// fails only when error and command are both non-'0'; without it, either one fails it. Status
// "010" passes with true and fails with false.
bool Abs1231Printer::callChecked(int code, bool bothMustDiffer)
{
    if (code != 0) {
        ShowMsg(ABSResultText(code));
        return false;
    }
    const bool errorSet = at(m_status, 1) != '0';
    const bool commandSet = at(m_status, 2) != '0';
    if (bothMustDiffer ? errorSet && commandSet : errorSet || commandSet) {
        ShowMsg(absStatusMessage(m_status));
        return false;
    }
    return true;
}

bool Abs1231Printer::ABSOpen()
{
    m_steps.step(QStringLiteral("正在连接视窗卡读写器…"));
    // A non-zero result from either setup call ends the open at once, with the result text shown.
    int r = m_port.CRWInitialize2(CardToolPorts.Tool5ComNo, 9600, 1, 1, 1000);
    if (r != 0) {
        ShowMsg(ABSResultText(r));
        return false;
    }
    // Each pause runs m_steps' wait between consecutive port calls.
    m_steps.pause(5);
    r = m_port.CRWSetCommunicateRetry(3);
    if (r != 0) {
        ShowMsg(ABSResultText(r));
        return false;
    }
    m_steps.pause(5);
    // Initialisation tolerates a status in which only one of error and command state is set.
    if (!callChecked(m_port.CRWLInitialize2(m_status, '1', '1'), true))
        return false;
    // A card left in the slot: wait, within a limit, for it to be taken.
    int waited = 0;
    // The cancel button is offered only when initialisation reports a card still in the slot.
    if (at(m_status, 0) == '4') {
        m_steps.step(QStringLiteral("请取走读卡器插入口内的卡"));
        m_steps.allowCancel(true);
    }
    // Polls every 100 ms until the position leaves '4'. The limit of 60000 ms allows about 600
    // polls. A cancel ends the wait without a message, while a timeout shows the status.
    while (at(m_status, 0) == '4') {
        if (!callChecked(m_port.CRWLReadStatus(m_status), true))
            return false;
        if (at(m_status, 0) != '4')
            break;
        if (m_steps.cancelled() || waited >= kWaitLimitMs) {
            m_steps.allowCancel(false);
            if (!m_steps.cancelled())
                ShowMsg(absStatusMessage(m_status));
            return false;
        }
        m_steps.pause(100);
        waited += 100;
    }
    // Reached both after the wait and when no card was in the slot, so the button is hidden either
    // way.
    m_steps.allowCancel(false);
    m_steps.pause(5);
    // The set-print call's check is the final result of the open.
    return callChecked(m_port.CRWLSetPrint2(m_status, '0', '0', '1', '0'), true);
}

bool Abs1231Printer::ABSWaitCard()
{
    QByteArray buffer;
    // Mode '2' starts card intake; the buffer is not read here.
    const int r = m_port.CRWLReadData2(m_status, '2', '1', '0', buffer);
    if (r != 0) {
        ShowMsg(ABSResultText(r));
        return false;
    }
    // Intake must begin with no card inside (position '0') and the command state '4', waiting for
    // a card; anything else is reported as the status text.
    if (!(at(m_status, 0) == '0' && at(m_status, 2) == '4')) {
        ShowMsg(absStatusMessage(m_status));
        return false;
    }
    ShowMsg(QStringLiteral("请插入会员卡！"));
    m_steps.step(QStringLiteral("等待插入会员卡…"));
    m_steps.allowCancel(true);
    int waited = 0;
    // Polls with CRWLEnq until the command state leaves '4'. Only error '0' or '1' together with
    // command '0' or '4' is accepted, and any other pair ends the wait with the status text.
    while (at(m_status, 2) == '4') {
        const int e = m_port.CRWLEnq(m_status, buffer);
        if (e != 0) {
            m_steps.allowCancel(false);
            ShowMsg(ABSResultText(e));
            return false;
        }
        const char err = at(m_status, 1);
        const char cmd = at(m_status, 2);
        if (!((err == '0' || err == '1') && (cmd == '0' || cmd == '4'))) {
            m_steps.allowCancel(false);
            ShowMsg(absStatusMessage(m_status));
            return false;
        }
        // Command '0' means the card came in, so the loop ends without a timeout check.
        if (cmd != '4')
            break;
        // The operator may give up, and a card that never comes ends the wait.
        if (m_steps.cancelled() || waited >= kWaitLimitMs) {
            // Read before the button is hidden, so a cancel stays silent and only a timeout shows
            // a message.
            const bool cancelled = m_steps.cancelled();
            m_steps.allowCancel(false);
            if (!cancelled)
                ShowMsg(QStringLiteral("等待插卡超时"));
            return false;
        }
        m_steps.pause(100);
        waited += 100;
    }
    m_steps.allowCancel(false);
    m_steps.pause(5);
    return true;
}

bool Abs1231Printer::ABSDischarge()
{
    // Discharge uses the stricter check: an error or a command state alone fails it.
    return callChecked(m_port.CRWLDischargeCard(m_status), false);
}

bool Abs1231Printer::ABSClose()
{
    const int r = m_port.CRWTerminate();
    if (r != 0) {
        ShowMsg(ABSResultText(r));
        return false;
    }
    return true;
}

// The same test as callChecked(code, false), except that the status message uses full-width
// colons.
bool Abs1231Printer::ABSCheckResult(int code)
{
    if (code != 0) {
        ShowMsg(ABSResultText(code));
        return false;
    }
    if (at(m_status, 1) != '0' || at(m_status, 2) != '0') {
        ShowMsg(absStatusMessage(m_status, true));
        return false;
    }
    return true;
}

bool Abs1231Printer::ABSPrintLine(char lastFlag, const QString &text)
{
    const QByteArray line = absPrintLine(text);
    // The first line of a print gets firstFlag '0' and every later one '1'. The counter rises
    // before the call, so the first line is numbered 1 and the third is sent as ('1', 3).
    const char firstFlag = m_lineCounter == 0 ? '0' : '1';
    ++m_lineCounter;
    return ABSCheckResult(m_port.CRWLPrintL(m_status, lastFlag, firstFlag, quint8(m_lineCounter), line));
}

bool Abs1231Printer::ABSReadCardNumber(QString &cardNo)
{
    StepScope scope(m_steps);
    if (!ABSOpen() || !ABSWaitCard())
        return false;
    m_steps.step(QStringLiteral("正在读卡…"));
    // Pre-sized to 69 spaces; left(kAbsFieldBytes) below caps the scan even if the port hands back
    // more.
    QByteArray buffer(kAbsFieldBytes, ' ');
    const int r = m_port.CRWLReadData2(m_status, '0', '1', '0', buffer);
    if (r != 0) {
        ShowMsg(ABSResultText(r));
        return false;
    }
    // Blanks and control bytes go, wherever they stand.
    QByteArray digits;
    // Keeps bytes above the space, compared as unsigned so bytes from 0x80 up stay; " 12 34\r"
    // becomes "1234".
    for (const char c : buffer.left(kAbsFieldBytes))
        if (static_cast<unsigned char>(c) > ' ')
            digits += c;
    cardNo = QString::fromLatin1(digits);
    // When WriteCardNumOrCardID is 1 the field holds a customer ID, converted in place to the card
    // number. GuardDatabase's result then decides the return.
    if (WriteCardNumOrCardID == 1)
        return GuardDatabase(QStringLiteral("Abs1231Printer.ABSReadCardNumber"),
                             [&] { cards::GetCardNumByCustomerID(cardNo, cardNo); });
    return true;
}

bool Abs1231Printer::ABSPrintVisualCard(int memberId, const QString &changeIdList, int printType, bool writeNumber)
{
    // Reset before anything can fail, so every print starts numbering at 1.
    m_lineCounter = 0;
    if (!memberIdGiven(memberId))
        return false;
    StepScope scope(m_steps);
    if (!ABSOpen() || !ABSWaitCard())
        return false;
    bool printed = false;
    GuardDatabase(QStringLiteral("Abs1231Printer.ABSPrintVisualCard"),
                  [&] { printed = printAfterWait(memberId, changeIdList, printType, writeNumber); });
    return printed;
}

bool Abs1231Printer::printAfterWait(int memberId, const QString &changeIdList, int printType, bool writeNumber)
{
    // The change list is parsed before anything is written or printed; an invalid list writes
    // nothing.
    const std::optional<QList<int>> ids = db::parseAccountChangeList(changeIdList);
    if (!ids) {
        ShowMsg(QStringLiteral("账户变动记录无效"));
        return false;
    }
    if (writeNumber) {
        m_steps.step(QStringLiteral("正在写卡…"));
        QString cardData;
        QString cardNum;
        GetMemberCardNum(memberId, cardData, cardNum);
        // Latin-1, cut to 69 bytes and padded with spaces; 10 characters give 10 bytes followed by
        // 59 spaces.
        const QByteArray field = cardData.toLatin1().left(kAbsFieldBytes).leftJustified(kAbsFieldBytes, ' ');
        if (!ABSCheckResult(m_port.CRWLWriteData2(m_status, '0', '1', '0', field)))
            return false;
        // The write count rises only after the write passed its check.
        cards::IncWriteCardTimes(cardNum, kMemberCardSort);
        m_steps.pause(5);
    }
    m_steps.step(QStringLiteral("正在打印视窗卡…"));
    // Its return value is not used here; the call comes before the text is composed.
    GetVisualCardPrintMode(memberId);
    const db::VisualCardText text = db::composeVisualCardText(acnRAZCharge(), memberId, *ids, printType);
    // The custom info is split into pieces no wider than kVisualCardLineBytes, each pushed through
    // absLines as its own line.
    const QStringList customPieces = db::splitGbkPieces(VisualCardCustomInfo, db::kVisualCardLineBytes);
    // Lines go out in the order absLines gives: top margin, the field lines, then the custom
    // pieces. The first failed line stops the print, and the lines after it are not sent.
    for (const AbsLine &line : absLines(VisualCardTopMargin, text.fieldLines, customPieces)) {
        if (!ABSPrintLine(line.lastFlag, line.text))
            return false;
        m_steps.pause(5);
    }
    return true;
}

} // namespace dc::printers

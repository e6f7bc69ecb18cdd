/*
 * Gathers what a visual card print needs from the database and the settings: the card data and
 * registered number, the server-composed lines and margins, the member's deposit list, the RFID
 * key and the print-mode switch. It also holds steps that the TRW and Star printers share: the
 * member-card check with retries, and the face layout that joins server lines with deposit lines.
 * Most database calls throw the procedure's failure, while GetVisualCardPrintInfo shows the
 * refusal and returns nullopt.
 */
#include "members/printers/VisualCardContent.h"

#include "core/failures/DatabaseFailure.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/settings/SystemParameters.h"
#include "core/services/CardService.h"
#include "database/members/printers/VisualCard.h"
#include "members/cards/CardCommon.h"
#include "members/cards/CardQueries.h"
#include "members/cards/CardValidation.h"
#include "members/printers/DeviceSteps.h"

#include <QSqlField>
#include <QSqlRecord>

namespace dc::printers {

bool GetMemberCardNum(int memberId, QString &cardData, QString &cardNum)
{
    cardNum = cards::memberCardNum(memberId);
    // With encryption off, CheckWriteCardTimes builds cardData from the card number; with
    // encryption on, the card data is the plain number.
    if (EnableWriteCardEncrypt == 0)
        cards::CheckWriteCardTimes(kMemberCardSort, cardNum, cardData);
    else
        cardData = cardNum;
    if (WriteCardNumOrCardID == 1) {
        const QString customerId = cards::memberCustomerId(memberId);
        // CustomerID replaces the number. With encryption off it keeps the last five characters of
        // the built data, so customer "C01" and data ending "00003" give "C0100003".
        cardData = EnableWriteCardEncrypt == 0 ? customerId + cardData.right(5) : customerId;
    }
    // Always returns true.
    return true;
}

std::optional<PrintInfo> GetVisualCardPrintInfo(int memberId, const QString &changeIdList, int printType)
{
    const db::ProcResult r = db::BL_HV_VisualCardGetPrintInfo(acnRAZCharge(), memberId, changeIdList, printType);
    if (!r.ok()) {
        showRefusal(r, QStringLiteral("GetVisualCardPrintInfo"));
        return std::nullopt;
    }
    PrintInfo info;
    // Each row's first column is one face line, in the server's order. Empty lines are kept so
    // that they still hold their row in the layout.
    for (const QSqlRecord &rec : r.rows)
        info.lines << rec.value(0).toString();
    info.topMargin = r.outputs.value(QStringLiteral("TopMargin")).toInt();
    info.leftMargin = r.outputs.value(QStringLiteral("LeftMargin")).toInt();
    info.rowHeight = rowHeightFloor(r.outputs.value(QStringLiteral("RowHeight")).toInt());
    return info;
}

void GetVisualCardPrintMode(int memberId)
{
    const db::ProcResult r = db::BL_HV_VisualCardGetPrintMode(acnRAZCharge(), memberId);
    if (!r.ok())
        throw r.asFailure();
    VisualCardTitle = r.outputs.value(QStringLiteral("Title")).toString();
    VisualCardTopMargin = r.outputs.value(QStringLiteral("TopMargin")).toInt();
    VisualCardCustomInfo = r.outputs.value(QStringLiteral("CustomInfo")).toString();
}

QStringList memberDepositLines(int memberId, bool narrow, bool cutTo22)
{
    const db::ProcResult r = db::BL_HV_GetMemberCabinetList(acnRAZCharge(), memberId);
    if (!r.ok())
        throw r.asFailure();
    QStringList lines;
    for (const QSqlRecord &rec : r.rows) {
        // Each column is passed with its name, in the procedure's order, so that depositListLine
        // can format it by name.
        QList<std::pair<QString, QVariant>> columns;
        for (int i = 0; i < rec.count(); ++i)
            columns.append({rec.fieldName(i), rec.value(i)});
        lines << depositListLine(columns, narrow, cutTo22);
    }
    return lines;
}

int natecPrintMode()
{
    return cards::systemParameterInt(QStringLiteral("NatecPrintMode"));
}

bool GetVisualCardFields(int memberId)
{
    // The deposit procedure runs only when the member's field codes include ConsVoucher.
    if (!db::visualCardFieldCodes(acnRAZCharge(), memberId).contains(QStringLiteral("ConsVoucher")))
        return false;
    const db::ProcResult r = db::BL_HV_GetMemberCabinetList(acnRAZCharge(), memberId);
    if (!r.ok())
        throw r.asFailure();
    return !r.rows.isEmpty();
}

QByteArray visualCardKey()
{
    const QString key = cards::systemParameter(QStringLiteral("VisualCardKey")).trimmed();
    return key.isEmpty() ? QByteArrayLiteral("FFFFFFFFFFFF") : key.toLatin1();
}

bool checkMemberCard(const QString &registeredCardNum, const std::function<std::optional<QString>()> &read,
                     const std::function<void()> &giveBack, bool failedReadGivesBack, DeviceSteps &steps,
                     int pauseMs, bool pauseFirst)
{
    const QString registered = registeredCardNum.trimmed();
    // A read that validates and matches the registered number (both trimmed) returns true at once.
    // An empty number, a mismatch, or a number failing ValidateCard gives the card back and asks
    // for it again. A failed read does the same only with failedReadGivesBack; otherwise the loop
    // simply tries again. After five attempts the result is false.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // There is no pause before the first try unless pauseFirst is set, so with pauseFirst
        // false the five tries pause four times.
        if (attempt > 0 || pauseFirst)
            steps.pause(pauseMs);
        steps.step(QStringLiteral("正在核对会员卡…"));
        const std::optional<QString> number = read();
        if (number) {
            QString n = *number;
            if (n.isEmpty()) {
                ShowMsg(QStringLiteral("此卡为空卡,无法打印!"));
            } else if (cards::ValidateCard(0, 1, n)) {
                if (n.trimmed() == registered)
                    return true;
                ShowMsg(QStringLiteral("此卡与登记的会员卡[") + registeredCardNum
                        + QStringLiteral("]卡不一致,无法打印!"));
            }
        } else if (!failedReadGivesBack) {
            continue;
        }
        giveBack();
        ShowMsg(QStringLiteral("请重新插入会员卡[") + registered + QStringLiteral("]卡"));
    }
    return false;
}

bool memberIdGiven(int memberId)
{
    if (memberId > 0)
        return true;
    ShowMsg(QStringLiteral("会员信息不能为空！"));
    return false;
}

FaceLayout layoutCardFace(PrinterFamily family, int natecMode, int memberId, const PrintInfo &info)
{
    const RowRule rule = rowRule(family, natecMode, info.topMargin, info.leftMargin, info.rowHeight);
    FaceLayout face = layoutServerLines(rule, info.lines);
    // Deposit lines follow the server lines only for the families printsDepositList accepts, and
    // only when GetVisualCardFields finds deposits.
    if (printsDepositList(family) && GetVisualCardFields(memberId)) {
        // Star always prints deposits narrow. The TRW families print them narrow and cut to 22 GBK
        // bytes only in NatecPrintMode 1.
        const bool trwModeOne = family != PrinterFamily::Star && natecMode == 1;
        appendDepositLines(face, rule,
                           memberDepositLines(memberId, family == PrinterFamily::Star || trwModeOne, trwModeOne));
    }
    return face;
}

} // namespace dc::printers

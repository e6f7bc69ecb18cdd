/*
 * Checks and applies a new end date for one deposit line. extensionRefusal tests the rules in a
 * fixed order and the first one broken decides the refusal; extensionMessage turns that refusal
 * into the caller's text. ExtendConsignationDetail checks the remark's length before touching the
 * database. Then, inside runProcedure, it reads and locks the line, sums its balance, applies the
 * rules against the server's date and updates the line only when nothing is refused.
 */
#include "database/deposit/takeout/Extension.h"

#include "database/engine/Dialect.h"
#include "database/engine/ServerClock.h"
#include "database/deposit/Consignation.h"
#include "database/shared/TextParam.h"

#include <QTime>

namespace dc::db {

ExtensionRefusal extensionRefusal(bool lineExists, int goodsSign, Fixed2 balance, const QDate &newEndDate,
                                  const QDate &serverToday)
{
    // A missing line is reported before anything else, so the other arguments are never looked at
    // for it.
    if (!lineExists)
        return ExtensionRefusal::NoLine;
    if (goodsSign != GoodsInDeposit && goodsSign != GoodsExpired)
        return ExtensionRefusal::NotInKeeping;
    // A balance at or below a default Fixed2 counts as nothing left.
    if (balance <= Fixed2())
        return ExtensionRefusal::NothingLeft;
    // An invalid date is refused like a past one; the server's today itself is accepted.
    if (!newEndDate.isValid() || newEndDate < serverToday)
        return ExtensionRefusal::DateBeforeToday;
    return ExtensionRefusal::None;
}

QString extensionMessage(ExtensionRefusal refusal, const QString &goodsName)
{
    switch (refusal) {
    case ExtensionRefusal::None: return {};
    case ExtensionRefusal::NoLine: return QStringLiteral("没有可延期的寄存单！");
    case ExtensionRefusal::NotInKeeping: return QStringLiteral("物品[%1]已不在寄存中，不可以延期！").arg(goodsName);
    case ExtensionRefusal::NothingLeft: return QStringLiteral("物品[%1]已无剩余数量，不可以延期！").arg(goodsName);
    case ExtensionRefusal::DateBeforeToday: return QStringLiteral("过期期限不可以小于当前时间");
    }
    return {};
}

ProcResult ExtendConsignationDetail(const QSqlDatabase &db, int consignationDetailId, const QDate &newEndDate,
                                    const QString &remark)
{
    // Refused before any statement runs when the remark is longer than 500 characters.
    const ProcResult refused = checkOutsideText({{QStringLiteral("备注"), remark, 500}});
    if (!refused.ok())
        return refused;
    return runProcedure(db, [&] {
        // Today comes from the server's clock, not the workstation's, so every workstation applies
        // the same date rule.
        const QDate today = serverNow(db).date();
        // The line is locked before it is checked: a take-out emptying it
        // at the same time is either seen here or waits for this.
        QSqlQuery q = exec(db,
                           QStringLiteral("SELECT d.GoodsSign, d.OperationNumber, d.DrawNumber, d.StoreNumber, "
                                          "m.MaterName FROM BL_TBL_Consignation_Detail d "
                                          "JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = d.WineMaterialID "
                                          "WHERE d.ConsignationDetailID = ?%1")
                               .arg(dialect(db).forUpdate(QStringLiteral("d"))),
                           {consignationDetailId});
        const bool exists = q.next();
        // The balance is the sum of the three quantity columns. For example, 2.00, 0.00 and 0.00
        // give 2.00, which passes; three zeros give NothingLeft.
        const Fixed2 balance = exists ? Fixed2::fromVariant(q.value(1)) + Fixed2::fromVariant(q.value(2))
                                            + Fixed2::fromVariant(q.value(3))
                                      : Fixed2();
        const ExtensionRefusal refusal =
            extensionRefusal(exists, exists ? q.value(0).toInt() : -1, balance, newEndDate, today);
        if (refusal != ExtensionRefusal::None)
            return ProcResult::refuse(1, extensionMessage(refusal, exists ? q.value(4).toString() : QString()));

        // GoodsSign is set to 0 even for an expired line (2), which puts it back into deposit.
        exec(db,
             QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET DataDealState = 1, GoodsSign = 0, EndDate = ?, "
                            "DetailRemark = ? WHERE ConsignationDetailID = ?"),
             {dateTimeParam(QDateTime(newEndDate, QTime(0, 0))), remark, consignationDetailId});
        return ProcResult{};
    });
}

} // namespace dc::db

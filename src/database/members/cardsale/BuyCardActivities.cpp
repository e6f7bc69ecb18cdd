/*
 * Validates one online buy-card activity and stores it in BL_TBL_MemberBuyCard in a single
 * transaction. The trimmed id, text lengths and money signs are checked before the transaction
 * opens. The grade is checked inside it, followed by an upsert keyed on ActivityID.
 */
#include "database/members/cardsale/BuyCardActivities.h"

#include "database/shared/TextParam.h"

namespace dc::db {

ProcResult BL_HV_WX_SetMemberBuyCard(const QSqlDatabase &db, const BuyCardActivity &in)
{
    const QString id = in.activityId.trimmed();
    // Every later refusal carries code 1 and the message prefixed with the trimmed activity id.
    const auto refuse = [&](const QString &why) {
        return ProcResult::refuse(1, QStringLiteral("方案[%1]%2").arg(id, why));
    };
    if (id.isEmpty())
        return ProcResult::refuse(1, QStringLiteral("方案编号为空"));
    // These limits match the widths the values are later bound with: 100 for the name and 500 for
    // the remark.
    ProcResult text = checkOutsideText({{QStringLiteral("方案编号"), id, 50},
                                        {QStringLiteral("方案名称"), in.activityName, 100},
                                        {QStringLiteral("赠送信息"), in.awardRemark, 500}});
    if (!text.ok())
        return refuse(text.ErrorMessage);
    // Zero amounts pass; only negative ones are refused.
    if (in.buyCardMoney < Fixed2() || in.cashMoney < Fixed2() || in.presentMoney < Fixed2())
        return refuse(QStringLiteral("金额不能为负数"));
    return runProcedure(db, [&]() -> ProcResult {
        // The grade must exist inside the transaction that writes the row.
        if (!scalar(db, QStringLiteral("SELECT 1 FROM BL_TBL_MemberGrade WHERE GradeID = ?"), {in.gradeId}).isValid())
            return refuse(QStringLiteral("的会员等级[%1]不存在").arg(in.gradeId));
        // On an existing ActivityID every stored column is replaced, so the whole activity stands
        // as sent.
        exec(db,
             QStringLiteral("INSERT INTO BL_TBL_MemberBuyCard (ActivityID, ActivityName, AwardRemark, BuyCardMoney, "
                            "CashMoney, PresentMoney, GradeID, RuleType, Status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                            "ON CONFLICT (ActivityID) DO UPDATE SET ActivityName = excluded.ActivityName, "
                            "AwardRemark = excluded.AwardRemark, BuyCardMoney = excluded.BuyCardMoney, "
                            "CashMoney = excluded.CashMoney, PresentMoney = excluded.PresentMoney, "
                            "GradeID = excluded.GradeID, RuleType = excluded.RuleType, Status = excluded.Status"),
             {id, textParam(in.activityName, 100), nullIfBlank(in.awardRemark, 500), in.buyCardMoney.toParam(), in.cashMoney.toParam(),
              in.presentMoney.toParam(), in.gradeId, in.ruleType, in.status});
        return {};
    });
}

} // namespace dc::db

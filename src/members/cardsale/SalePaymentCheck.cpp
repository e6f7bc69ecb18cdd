/*
 * Sums the card sale's pay types and runs the checks before a sale, returning the first failure
 * with the field to send the operator back to, or nullopt when all pass. The dialog fills
 * SalePayments from its edits and uses balancingCash to keep cash as the amount that closes the
 * charge.
 */
#include "members/cardsale/SalePaymentCheck.h"

#include "database/members/cardsale/CardSale.h"

#include <QStringList>

namespace dc::members {

Fixed2 SalePayments::balancingCash() const
{
    // Cash is left out of the sum: with a charge of 300, credit 100 and stored value 50, cash
    // shows 150.
    return chargeTotal - (credit + avoid + adjust + storedValue + cheque + other[0] + other[1] + other[2]);
}

Fixed2 SalePayments::paid() const
{
    return cash + credit + avoid + adjust + storedValue + cheque + other[0] + other[1] + other[2];
}

std::optional<SaleCheckFailure> CheckPayment(const SalePayments &p, const TPaymentMode &names)
{
    if (p.cardNumber.trimmed().isEmpty())
        return SaleCheckFailure{QStringLiteral("会员卡号不能为空"), SaleField::CardNumber};
    // Every pay counts here, free and adjustment included.
    if (p.paid() != p.chargeTotal)
        return SaleCheckFailure{QStringLiteral("支付金额不等于应收金额,请修改!"), SaleField::Cash};

    // Real money: what the pay types that bring money in hold, in the order
    // they are named to the operator.
    struct RealPay {
        int type;
        Fixed2 amount;
        SaleField field;
    };
    const RealPay real[] = {
        {db::PayCash, p.cash, SaleField::Cash},
        {db::PayCredit, p.credit, SaleField::Credit},
        {db::PayStoredValue, p.storedValue, SaleField::StoredValue},
        {db::PayCheque, p.cheque, SaleField::Cheque},
        {db::PayOther1, p.other[0], SaleField::Other1},
        {db::PayOther2, p.other[1], SaleField::Other2},
        {db::PayOther3, p.other[2], SaleField::Other3},
    };
    // Free (avoid) and adjustment are not in this list, so only the pays that bring money in are
    // refused when negative.
    for (const RealPay &r : real)
        if (r.amount.isNegative())
            return SaleCheckFailure{names[r.type].PayName + QStringLiteral("支付不能为负数!"), r.field};

    // Refused either way; the message only differs by whether the operator could have raised the
    // recharge.
    if (p.minimumRecharge > p.recharge) {
        if (p.rechargeEditable)
            return SaleCheckFailure{QStringLiteral("当前充值金额小于最低充值金额：") + p.minimumRecharge.toString(),
                                    SaleField::Recharge};
        return SaleCheckFailure{QStringLiteral("最低充值金额不为0且没有充值权限，所以不能售卡。请确认！"), SaleField::Recharge};
    }

    // Free and adjustment stay out, so they can only cover the card fee: charge 350 = fee 50 +
    // recharge 300, free 50 and cash 300 passes, free 100 and cash 250 fails.
    Fixed2 realMoney;
    QStringList realNames;
    for (const RealPay &r : real) {
        realMoney += r.amount;
        realNames << names[r.type].PayName + QStringLiteral("支付");
    }
    if (realMoney < p.recharge)
        return SaleCheckFailure{realNames.join(QStringLiteral(" + ")) + QStringLiteral("不能小于充值金额"), SaleField::Cash};

    // Checked only when the free amount was open to the operator.
    if (p.avoidEditable && p.avoid.isNegative())
        return SaleCheckFailure{names[db::PayAvoid].PayName + QStringLiteral("金额不能为负数!"), SaleField::Avoid};
    return std::nullopt;
}

} // namespace dc::members

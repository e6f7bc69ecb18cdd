/*
 * Extends DepositFixture with helpers that insert card-sale rows through db::exec on the fixture's
 * connection d and read back the new row's id. Money arrives as text and goes through
 * Fixed2::parse and toParam. Ids are found either by a name or card number, which must then be
 * unique within a test, or by MAX of the id column, which relies on the newest row having the
 * largest id. Two more helpers build a cash SellCardsInput and record paid orders and their
 * refunds through BL_HV_AlipayInfo.
 */
#pragma once

#include "support/DepositFixture.h"

#include "database/engine/Fixed2.h"
#include "database/members/cardsale/CardSale.h"
#include "database/rooms/payments/PaymentOrders.h"

namespace dc::test {

// Grades, unsold member cards, staff with approver flags and present rules
// for card sale tests.
struct CardSaleFixture : DepositFixture {
    using DepositFixture::DepositFixture;

    // A member grade with its card fee, its minimum recharge and a storage flag; returns its id,
    // looked up by name.
    int grade(const QString &name, const QString &cardFee, const QString &minRecharge, int enableStorage = 0)
    {
        db::exec(d,
                 QStringLiteral("INSERT INTO BL_TBL_MemberGrade (GradeName, AcceptCardMoney, ReChargeMoney, EnableStorage) "
                                "VALUES (?, ?, ?, ?)"),
                 {name, Fixed2::parse(cardFee).toParam(), Fixed2::parse(minRecharge).toParam(), enableStorage});
        // A second grade with the same name would make this lookup ambiguous, so tests give each
        // grade its own name.
        return db::scalar(d, QStringLiteral("SELECT GradeID FROM BL_TBL_MemberGrade WHERE GradeName = ?"), {name}).toInt();
    }

    // A member card not yet sold (Status 0), in shop "01" by default; `cash` fills both the cash
    // and the balance columns, and CustomerID is "C" plus the card.
    int unsoldMember(const QString &card, int gradeId, const QString &shopNo = QStringLiteral("01"),
                     const QString &cash = QStringLiteral("0"))
    {
        db::exec(d,
                 QStringLiteral("INSERT INTO RAZ_TBL_Customer (CustomerID, CustomerName, CardNum, Status, GradeID, "
                                "AcceptMoneySign, ShopNo, MemberAccountCash, MemberAccountBalance, WriteCardTime) "
                                "VALUES (?, ?, ?, 0, ?, 0, ?, ?, ?, 1)"),
                 {QStringLiteral("C") + card, QStringLiteral("会员") + card, card, gradeId, shopNo,
                  Fixed2::parse(cash).toParam(), Fixed2::parse(cash).toParam()});
        // The member id only exists once the row is inserted, so it is read back by card number.
        const int id = db::scalar(d, QStringLiteral("SELECT MemberID FROM RAZ_TBL_Customer WHERE CardNum = ?"), {card}).toInt();
        // The account id points at the member's own id, which is only known at this point.
        db::exec(d, QStringLiteral("UPDATE RAZ_TBL_Customer SET MemberAccountID = MemberID WHERE MemberID = ?"), {id});
        return id;
    }

    void staff(const QString &id, const QString &name, int avoid = 0, int adjust = 0, int status = 0,
               const QString &group = {})
    {
        db::exec(d,
                 QStringLiteral("INSERT INTO RAZ_TBL_STAFF (StaffID, StaffCode, StaffName, StaffSpellCode, PopedomGroup) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {id, id, name, QStringLiteral("S") + id, group});
        // The approver flags and the status live in a second table keyed by the same staff id.
        db::exec(d,
                 QStringLiteral("INSERT INTO BL_TBL_Staff_Add (StaffID, StaffStatus, AvoidPopedom, AdjustPopedom) "
                                "VALUES (?, ?, ?, ?)"),
                 {id, status, avoid, adjust});
    }

    // A present rule for a grade over the amount range from start to end, with its favourable
    // amount, present type and rate.
    int rule(int gradeId, const QString &start, const QString &end, const QString &favourable = QStringLiteral("0"),
             int presentType = 0, const QString &rate = QStringLiteral("0"))
    {
        db::exec(d,
                 QStringLiteral("INSERT INTO BL_TBL_MemberFullCostSet (GradeID, StartMoneyNum, EndMoneyNum, "
                                "FavourableMoneyNum, FullPresentType, FullPresentRate) VALUES (?, ?, ?, ?, ?, ?)"),
                 {gradeId, Fixed2::parse(start).toParam(), Fixed2::parse(end).toParam(), Fixed2::parse(favourable).toParam(),
                  presentType, Fixed2::parse(rate).toParam()});
        // The newest rule is taken as the one just inserted.
        return db::scalar(d, QStringLiteral("SELECT MAX(MemberFullCostRuleID) FROM BL_TBL_MemberFullCostSet")).toInt();
    }

    int ticket(const QString &name)
    {
        db::exec(d, QStringLiteral("INSERT INTO bl_tbl_carolticket (Name) VALUES (?)"), {name});
        // Same newest-row assumption as for rules.
        return db::scalar(d, QStringLiteral("SELECT MAX(CarolTicketID) FROM bl_tbl_carolticket")).toInt();
    }

    // A sale of `memberId` paid in cash: card fee plus recharge.
    static db::SellCardsInput cashSale(int memberId, const QString &card, const QString &fee, const QString &recharge)
    {
        db::SellCardsInput in;
        // A fixed staff id; a test that checks the seller's rights needs staff "1001" made with
        // staff().
        in.staffId = QStringLiteral("1001");
        in.cardId = memberId;
        in.cardNumber = card;
        in.rechargeMoney = Fixed2::parse(recharge);
        // The whole sale is paid in cash. For example, fee "10" and recharge "100" give account
        // money 110 and pay cash 110.
        in.accountMoney = Fixed2::parse(fee) + in.rechargeMoney;
        in.payCash = in.accountMoney;
        in.machineIp = QStringLiteral("10.0.0.1");
        return in;
    }

    // A paid WeChat order of `amount`, as the payment dialog leaves it; its id.
    int paidOrder(const QString &dealPayNo, const QString &amount)
    {
        db::AlipayInfoInput pay;
        pay.dealPayNo = dealPayNo;
        pay.dealPayMoney = Fixed2::parse(amount);
        pay.payType = db::PlatformWxpay;
        // The first call records the order and returns its AlipayInfoID; the second sends the same
        // order number again with the paid sign.
        const int id = db::BL_HV_AlipayInfo(d, pay).outputs.value(QStringLiteral("AlipayInfoID")).toInt();
        pay.dealSign = db::DealPaid;
        db::BL_HV_AlipayInfo(d, pay);
        return id;
    }

    // A refund of the whole of a paid order, as the payment list makes it:
    // requested, confirmed by the platform, or refused by it for good.
    enum class Refund { Requested, Done, RefusedForGood };
    void refund(int orderId, Refund step)
    {
        // The refund takes the order's recorded amount, so it always refunds the whole order.
        const Fixed2 paid = Fixed2::fromVariant(
            db::scalar(d, QStringLiteral("SELECT DealPayMoney FROM BL_TBL_AlipayInfo WHERE AlipayInfoID = ?"), {orderId}));
        db::AlipayInfoInput r;
        // The refund number comes from the order id, for example order 7 gives "RF7", so a second
        // refund of the same order reuses the number.
        r.dealPayNo = QStringLiteral("RF%1").arg(orderId);
        r.sourceAlipayInfoId = orderId;
        r.dealPayMoney = paid;
        r.payType = db::PlatformWxpay;
        r.dealSign = db::DealRefundRequested;
        db::BL_HV_AlipayInfo(d, r);
        // Every step starts with the request; Done adds a refunded record under the same number,
        // RefusedForGood marks that number refused, and Requested stops after the request.
        if (step == Refund::Done) {
            r.dealSign = db::DealRefunded;
            db::BL_HV_AlipayInfo(d, r);
        } else if (step == Refund::RefusedForGood) {
            db::MarkAlipayRefused(d, r.dealPayNo);
        }
    }
};

} // namespace dc::test

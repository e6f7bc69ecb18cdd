/*
 * Tests card sales against a fresh test database per test: which recharge rule a grade and amount
 * choose, what a successful sale writes, the refusals that leave the card unsold, how a held
 * online payment stands, terms that are allowed, the limit on the sold mark, and eight
 * workstations selling one card at once. Every test builds its grades, rules, staff, goods and
 * members through CardSaleFixture on its own database. Sale tests start from
 * CardSaleFixture::cashSale, change the fields a case needs, call BL_HV_SellCards and then check
 * its ProcResult and the rows it left. Data-driven tests pair a _data slot with a body that
 * branches on a string column.
 */
#include "support/CardSaleFixture.h"
#include "support/TestDatabase.h"
#include "support/Workstations.h"

#include "database/rooms/payments/PaymentOrders.h"
#include "database/members/cardsale/CardSale.h"

#include <QtTest>

#include <atomic>

using namespace dc;

namespace {
// Turns a decimal literal such as "149.99" into Fixed2 so expected amounts compare exactly rather
// than as doubles.
Fixed2 money(const char *text)
{
    return Fixed2::parse(QString::fromLatin1(text));
}
} // namespace

// QtTest runs each private slot as one test, and a slot named with _data supplies the rows for the
// slot of the same name.
class TstCardSale : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Ranges of the grade first, then of every grade, then the largest
    // threshold reached; a threshold counts whole times.
    void rechargeRuleChoice_data()
    {
        QTest::addColumn<QString>("recharge");
        QTest::addColumn<QString>("expect");   // "grade", "all", "single" or "none"
        QTest::addColumn<int>("multiplier");
        QTest::addColumn<bool>("singleRuleOnly");
        // 250 is above the grade's range of 100 to 199 but inside the all-grades range of 200 to
        // 499.
        QTest::newRow("250 falls in the all-grades range") << "250" << "all" << 1 << false;
        // 150 lies in the grade's own range of 100 to 199, which is checked before the all-grades
        // range.
        QTest::newRow("150 in the grade range") << "150" << "grade" << 1 << false;
        // Against the one rule whose threshold is 100, 350 / 100 = 3.5, counted whole as 3.
        QTest::newRow("350 past a single grade rule counts 3") << "350" << "single" << 3 << true;
        // 90 is below the threshold of 100, so the expected rule id and multiplier are both 0.
        QTest::newRow("90 reaches no rule") << "90" << "none" << 0 << true;
        // -120 / 100 = -1.2 counts as -1, so a negative recharge chooses the same rule with a
        // negative multiplier.
        QTest::newRow("a negative recharge negates") << "-120" << "single" << -1 << true;
    }
    void rechargeRuleChoice()
    {
        QFETCH(QString, recharge);
        QFETCH(QString, expect);
        QFETCH(int, multiplier);
        QFETCH(bool, singleRuleOnly);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::CardSaleFixture f(t.db());
        // The grade's third argument is 0 here, so no minimum recharge gets in the way of any row.
        const int gold = f.grade(QStringLiteral("金卡"), QStringLiteral("50"), QStringLiteral("0"));
        int expected = 0;
        if (singleRuleOnly) {
            // Only one rule exists in these rows, starting at 100, so the expected id is either it
            // or 0.
            const int single = f.rule(gold, QStringLiteral("100"), QStringLiteral("150"));
            // A row expecting "none" wants rule id 0, the value returned when no rule is reached.
            expected = expect == QLatin1String("none") ? 0 : single;
        } else {
            const int grade = f.rule(gold, QStringLiteral("100"), QStringLiteral("199"));
            // Grade id -999 makes this the rule for every grade, which the "all" rows expect.
            const int all = f.rule(-999, QStringLiteral("200"), QStringLiteral("499"));
            expected = expect == QLatin1String("grade") ? grade : all;
        }
        // The result carries the chosen ruleId and the multiplier the rule's present is applied
        // with.
        const db::RechargeRule r = db::chooseRechargeRule(t.db(), gold, Fixed2::parse(recharge));
        QCOMPARE(r.ruleId, expected);
        QCOMPARE(r.multiplier, multiplier);
    }

    // A rule whose range starts at 0 counts once for any recharge rather than dividing the amount
    // by its threshold.
    void rechargeRuleStartingAtZeroCountsOnce()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::CardSaleFixture f(t.db());
        const int gold = f.grade(QStringLiteral("金卡"), QStringLiteral("50"), QStringLiteral("0"));
        // The fourth argument, 5, is the rule's fixed present for one count.
        const int zero = f.rule(gold, QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("5"));
        // 80 lies outside the 0 to 10 range and still matches this rule, with multiplier 1.
        const db::RechargeRule r = db::chooseRechargeRule(t.db(), gold, money("80"));
        QCOMPARE(r.ruleId, zero);
        QCOMPARE(r.multiplier, 1);
        // With multiplier 1, presentMoney(80) is the rule's 5 once.
        QCOMPARE(r.presentMoney(money("80")), money("5"));
    }

    // A sale marks the card sold with its seller and writes one movement at
    // the server's time, its payment lines, presents and the new balance.
    void saleEffects()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::CardSaleFixture f(t.db());
        f.staff(QStringLiteral("1001"), QStringLiteral("张三"));
        // 1002 carries the two flags that free and adjustment approval need; the refusals show
        // 1001, without them, being turned away as approver.
        f.staff(QStringLiteral("1002"), QStringLiteral("李四"), 1, 1);
        const int gold = f.grade(QStringLiteral("金卡"), QStringLiteral("50"), QStringLiteral("100"));
        // The rule from 100 to 300 gives no fixed present but 10 percent, so the recharge of 200
        // yields 20.
        const int rule = f.rule(gold, QStringLiteral("100"), QStringLiteral("300"), QStringLiteral("0"), 1, QStringLiteral("10"));
        Q_UNUSED(rule);
        const int wine = f.singleGoods();
        const int song = f.ticket(QStringLiteral("欢唱劵"));
        const int member = f.unsoldMember(QStringLiteral("8001"), gold);

        // The base sale has a fee of 50 and a recharge of 200, so the pays below must total 250.
        db::SellCardsInput in = test::CardSaleFixture::cashSale(member, QStringLiteral("8001"), QStringLiteral("50"),
                                                                QStringLiteral("200"));
        // Free 50, approved by 1002, covers only the fee; cash 150 and card 50 still make up the
        // recharge of 200, which the freeRecharge refusal demands.
        in.payAvoid = money("50");
        in.avoidId = QStringLiteral("1002");
        in.payCash = money("150");
        in.payCredit = money("50");
        in.creditNumber = QStringLiteral("6222");
        in.sellCardStaffId = QStringLiteral("1001");
        // The id and count lists end in a comma and pair up by position: 2 of the wine as present,
        // 1 more as full present, 3 song tickets.
        in.wineMaterialIdList = QStringLiteral("%1,").arg(wine);
        in.presentNumberList = QStringLiteral("2,");
        in.fullWineMaterialIdList = QStringLiteral("%1,").arg(wine);
        in.fullPresentNumberList = QStringLiteral("1,");
        in.ticketIdList = QStringLiteral("%1,").arg(song);
        in.ticketPresentNumberList = QStringLiteral("3,");
        // 0 leaves the first online-payment slot without an order.
        in.onlinePayRecordId[0] = 0;
        // The server's clock, read before the sale, is what the movement's date is compared with
        // later.
        const QDateTime before = f.serverNow();
        const db::ProcResult r = db::BL_HV_SellCards(t.db(), in);
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        // The procedure reports the new movement's id through this output, and the later queries
        // look up its rows by that id.
        const int change = r.outputs.value(QStringLiteral("in_CardAccountChangeID")).toInt();
        QVERIFY(change > 0);

        QSqlQuery m = db::exec(t.db(), QStringLiteral("SELECT AcceptMoneySign, SellCardStaff, MemberAccountCash, "
                                                      "MemberAccountPresent, MemberAccountBalance FROM RAZ_TBL_Customer "
                                                      "WHERE MemberID = ?"),
                               {member});
        QVERIFY(m.next());
        // The sold mark is 1 and the seller recorded is 1001.
        QCOMPARE(m.value(0).toInt(), 1);
        QCOMPARE(m.value(1).toString(), QStringLiteral("1001"));
        // The member's cash is the recharge of 200 alone; the fee of 50 is not credited.
        QCOMPARE(Fixed2::fromVariant(m.value(2)), money("200"));
        QCOMPARE(Fixed2::fromVariant(m.value(3)), money("20"));   // 10 % of the recharge
        // Balance 220 = cash 200 + present 20.
        QCOMPARE(Fixed2::fromVariant(m.value(4)), money("220"));

        QSqlQuery c = db::exec(t.db(), QStringLiteral("SELECT CardAccountMoney, CashHappenMoney, PresentHappenMoney, "
                                                      "CardAccountBalance, HappenDate, HappenVoucher FROM BL_TBL_CardAccountChange "
                                                      "WHERE CardAccountChangeID = ?"),
                               {change});
        QVERIFY(c.next());
        // The movement shows the same split: 220 in all, 200 of cash and 20 of present, leaving
        // 220.
        QCOMPARE(Fixed2::fromVariant(c.value(0)), money("220"));
        QCOMPARE(Fixed2::fromVariant(c.value(1)), money("200"));
        QCOMPARE(Fixed2::fromVariant(c.value(2)), money("20"));
        QCOMPARE(Fixed2::fromVariant(c.value(3)), money("220"));
        // The sale stamps the server's time, so it lies within a minute of the time read just
        // before.
        QVERIFY(qAbs(db::toDateTime(c.value(4)).secsTo(before)) < 60);
        // A voucher number is always written for the sale.
        QVERIFY(!c.value(5).toString().isEmpty());

        QSqlQuery p = db::exec(t.db(), QStringLiteral("SELECT PaymentType, PaymentMoney, CreditNumber, ApproverStaffID "
                                                      "FROM BL_TBL_MemberCreditPayment WHERE CardAccountChangeID = ? "
                                                      "ORDER BY PaymentType"),
                               {change});
        QStringList lines;
        while (p.next())
            lines << QStringLiteral("%1:%2:%3:%4").arg(p.value(0).toString(), Fixed2::fromVariant(p.value(1)).toString(),
                                                       p.value(2).toString(), p.value(3).toString());
        // The lines in type order: 0 holds the cash 150, 3 the card's 50 with its number, and 5
        // the free 50 with its approver; empty fields are NULL.
        QCOMPARE(lines, (QStringList{QStringLiteral("0:150::"), QStringLiteral("3:50:6222:"), QStringLiteral("5:50::1002")}));
        // 2 from the present list plus 1 from the full-present list add up to 3 bottles.
        QCOMPARE(f.count(QStringLiteral("SELECT SUM(PresentNumber) FROM BL_TBL_MemberPresentWine WHERE MemberID = ?"), {member}),
                 3);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_MemberPresentWine_Detail WHERE HappenVoucherID = ? "
                                        "AND DetailType = 1"),
                         {change}),
                 1);
        // The ticket detail records the 3 tickets of the ticket list.
        QCOMPARE(f.count(QStringLiteral("SELECT TicketNumber FROM BL_TBL_MemberPresentTicket_Detail WHERE HappenVoucherID = ?"),
                         {change}),
                 3);
    }

    // Every refusal leaves the card unsold and writes nothing.
    void refusals_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("sold already") << "sold" << "已售出";
        QTest::newRow("stopped card") << "stopped" << "不存在或不可用";
        QTest::newRow("pays do not add up") << "short" << "支付金额不等于应收金额";
        QTest::newRow("negative other payment") << "negativeOther" << "不能为负数";
        QTest::newRow("below the minimum recharge") << "belowMinimum" << "小于最低充值金额";
        QTest::newRow("free covers part of the recharge") << "freeRecharge" << "不能小于充值金额";
        QTest::newRow("approver without the free flag") << "avoidNoFlag" << "免单审批人";
        QTest::newRow("adjustment without approver") << "adjustNoApprover" << "调整审批人";
        QTest::newRow("a non-number in the present list") << "badList" << "列表有误";
        QTest::newRow("present lists of unequal length") << "unequalList" << "列表有误";
        QTest::newRow("unknown goods") << "unknownGoods" << "不存在";
        QTest::newRow("stopped seller") << "stoppedSeller" << "已停用";
        QTest::newRow("online payment used twice") << "netPayUsed" << "已用于其他售卡";
        QTest::newRow("online payment not paid") << "netPayUnpaid" << "请选择已付款类型的帐单";
        QTest::newRow("online payment used elsewhere") << "netPayMarkedUsed" << "该支付单已被使用过";
        QTest::newRow("online payment whose refund was requested") << "netPayRefundRequested" << "该支付单已申请退单";
        QTest::newRow("online payment refunded") << "netPayRefunded" << "该支付单已退单";
        QTest::newRow("fee differs from the grade") << "fee" << "不符";
        QTest::newRow("grade's fee while the online schemes offer none") << "gradeFeeOnline" << "不符";
        QTest::newRow("negative cash to balance an adjustment up") << "negativeCash" << "不能为负数";
        QTest::newRow("online line above its order's amount") << "netPayMore" << "与支付单的实付金额100.00不符";
        QTest::newRow("online line below its order's amount") << "netPayLess" << "与支付单的实付金额100.00不符";
        QTest::newRow("online order of 0 with a line of 0") << "netPayZero" << "与支付单的实付金额0.00不符";
    }
    void refusals()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::CardSaleFixture f(t.db());
        f.staff(QStringLiteral("1001"), QStringLiteral("张三"));
        // The third flag stops 1003, the seller in the stoppedSeller case.
        f.staff(QStringLiteral("1003"), QStringLiteral("王五"), 0, 0, 1);
        const int gold = f.grade(QStringLiteral("金卡"), QStringLiteral("50"), QStringLiteral("100"));
        const int wine = f.singleGoods();
        const int member = f.unsoldMember(QStringLiteral("8001"), gold);
        // An online payment of 100: requested, then paid unless the case wants it unpaid.
        db::AlipayInfoInput pay;
        pay.dealPayNo = QStringLiteral("NP1");
        pay.dealSign = db::DealRequested;
        pay.dealPayMoney = money("100");
        pay.payType = db::PlatformWxpay;
        // The first call records the order as requested and returns its id, and the second, with
        // the same deal number, turns it to paid.
        const int netPay = db::BL_HV_AlipayInfo(t.db(), pay).outputs.value(QStringLiteral("AlipayInfoID")).toInt();
        pay.dealSign = db::DealPaid;
        // Skipping the second call leaves the order only requested.
        if (what != QLatin1String("netPayUnpaid"))
            QVERIFY(db::BL_HV_AlipayInfo(t.db(), pay).ok());
        if (what == QLatin1String("netPayMarkedUsed"))
            QVERIFY(db::MarkAlipayInfoUsed(t.db(), netPay, money("100")).ok());
        if (what.startsWith(QLatin1String("netPayRefund")))
            f.refund(netPay, what == QLatin1String("netPayRefunded") ? test::CardSaleFixture::Refund::Done
                                                                     : test::CardSaleFixture::Refund::Requested);
        // Another card is sold first with the same order, fee 50 + recharge 100 paid as cash 50 +
        // online 100.
        if (what == QLatin1String("netPayUsed")) {
            const int other = f.unsoldMember(QStringLiteral("8002"), gold);
            db::SellCardsInput first = test::CardSaleFixture::cashSale(other, QStringLiteral("8002"), QStringLiteral("50"),
                                                                       QStringLiteral("100"));
            first.payCash = money("50");
            first.payOther1 = money("100");
            first.onlinePayRecordId[0] = netPay;
            QVERIFY(db::BL_HV_SellCards(t.db(), first).ok());
            // The sale took the paid order out of use in its own transaction.
            QCOMPARE(f.count(QStringLiteral("SELECT PayStatus FROM BL_TBL_AlipayInfo WHERE AlipayInfoID = ?"), {netPay}),
                     int(db::PayUsed));
        }
        // The base case: fee 50 and recharge 100, paid by cash alone.
        db::SellCardsInput in = test::CardSaleFixture::cashSale(member, QStringLiteral("8001"), QStringLiteral("50"),
                                                                QStringLiteral("100"));
        if (what == QLatin1String("sold"))
            db::exec(t.db(), QStringLiteral("UPDATE RAZ_TBL_Customer SET AcceptMoneySign = 1 WHERE MemberID = ?"), {member});
        else if (what == QLatin1String("stopped"))
            db::exec(t.db(), QStringLiteral("UPDATE RAZ_TBL_Customer SET Status = 1 WHERE MemberID = ?"), {member});
        else if (what == QLatin1String("short"))
            in.payCash = money("149.99");
        else if (what == QLatin1String("negativeOther")) {
            // Cash 160 and other -10 still total 150, so only the negative sign is refused.
            in.payOther2 = money("-10");
            in.payCash = money("160");
        } else if (what == QLatin1String("belowMinimum")) {
            in = test::CardSaleFixture::cashSale(member, QStringLiteral("8001"), QStringLiteral("50"), QStringLiteral("99"));
        } else if (what == QLatin1String("freeRecharge")) {
            f.staff(QStringLiteral("1002"), QStringLiteral("李四"), 1, 1);
            // Free 60 and cash 90 total 150, but the free part reaches into the recharge, leaving
            // cash 90 below the recharge of 100.
            in.payAvoid = money("60");
            in.avoidId = QStringLiteral("1002");
            in.payCash = money("90");
        } else if (what == QLatin1String("avoidNoFlag")) {
            // The total is right; only the approver 1001 lacks the free flag.
            in.payAvoid = money("50");
            in.avoidId = QStringLiteral("1001");
            in.payCash = money("100");
        } else if (what == QLatin1String("adjustNoApprover")) {
            // An adjustment of 50 with no adjustId set.
            in.payAdjust = money("50");
            in.payCash = money("100");
        } else if (what == QLatin1String("badList")) {
            in.wineMaterialIdList = QStringLiteral("%1,").arg(wine);
            // "x" is not a number in the count list.
            in.presentNumberList = QStringLiteral("x,");
        } else if (what == QLatin1String("unequalList")) {
            // Two ids against one count.
            in.wineMaterialIdList = QStringLiteral("%1,%1,").arg(wine);
            in.presentNumberList = QStringLiteral("1,");
        } else if (what == QLatin1String("unknownGoods")) {
            // Goods id 9999 is never created by the fixture.
            in.fullWineMaterialIdList = QStringLiteral("9999,");
            in.fullPresentNumberList = QStringLiteral("1,");
        } else if (what == QLatin1String("stoppedSeller")) {
            in.sellCardStaffId = QStringLiteral("1003");
        } else if (what == QLatin1String("netPayMore")) {
            // Online 150 against an order of 100.
            in.payCash = money("0");
            in.payOther1 = money("150");
            in.onlinePayRecordId[0] = netPay;
        } else if (what == QLatin1String("netPayLess")) {
            // Online 50 plus cash 100 still makes 150, so only the mismatch with the order's 100
            // is refused.
            in.payOther1 = money("50");
            in.payCash = money("100");
            in.onlinePayRecordId[0] = netPay;
        } else if (what == QLatin1String("netPayZero")) {
            // App-brand pay may record an order of 0; it never pays a line.
            db::AlipayInfoInput zero = pay;
            zero.dealPayNo = QStringLiteral("NP0");
            // This order is recorded as requested and then paid, like the order of 100, but for 0,
            // and the input's online amount is left as cashSale set it.
            zero.payType = db::PlatformQbpay;
            zero.dealPayMoney = money("0");
            zero.dealSign = db::DealRequested;
            QVERIFY(db::BL_HV_AlipayInfo(t.db(), zero).ok());
            zero.dealSign = db::DealPaid;
            const db::ProcResult paid = db::BL_HV_AlipayInfo(t.db(), zero);
            QVERIFY(paid.ok());
            in.onlinePayRecordId[0] = paid.outputs.value(QStringLiteral("AlipayInfoID")).toInt();
        } else if (what.startsWith(QLatin1String("netPay"))) {
            // A correct online line of 100 plus cash 50, so these cases are refused for the
            // order's standing alone.
            in.payCash = money("50");
            in.payOther1 = money("100");
            in.onlinePayRecordId[0] = netPay;
        } else if (what == QLatin1String("fee")) {
            in = test::CardSaleFixture::cashSale(member, QStringLiteral("8001"), QStringLiteral("40"), QStringLiteral("100"));
        } else if (what == QLatin1String("gradeFeeOnline")) {
            // The grade's fee of 50 is kept while the online schemes are on, which expect a fee of
            // 0 as acceptedTerms shows.
            in.onlineSchemes = true;
        } else if (what == QLatin1String("negativeCash")) {
            f.staff(QStringLiteral("1002"), QStringLiteral("李四"), 1, 1);
            // The approved adjustment of 160 exceeds the 150 due, so cash must be -10 to balance.
            in.payAdjust = money("160");
            in.adjustId = QStringLiteral("1002");
            in.payCash = money("-10");
        }
        // Counted before the call, so a refusal can be shown to add no movement.
        const int changesBefore = f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_CardAccountChange"));
        const db::ProcResult r = db::BL_HV_SellCards(t.db(), in);
        // ErrorCode 1 marks a refusal stated in ErrorMessage.
        QCOMPARE(r.ErrorCode, 1);
        QVERIFY2(r.ErrorMessage.contains(message), qPrintable(r.ErrorMessage));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_CardAccountChange")), changesBefore);
        // The sold case set the mark to 1 itself, so only the other cases can expect 0.
        if (what != QLatin1String("sold"))
            QCOMPARE(f.count(QStringLiteral("SELECT AcceptMoneySign FROM RAZ_TBL_Customer WHERE MemberID = ?"), {member}), 0);
        // An online order the sale refused stays paid and unused.
        if (what == QLatin1String("netPayMore") || what == QLatin1String("netPayLess") || what == QLatin1String("netPayZero"))
            QCOMPARE(f.count(QStringLiteral("SELECT MIN(PayStatus) FROM BL_TBL_AlipayInfo WHERE PayStatus <> 0")),
                     int(db::PayPaidUnused));
    }

    // What became of a payment a sale holds, in the words the sale would
    // refuse it with: a refund refused for good took nothing back.
    void heldPaymentStanding_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("words");   // empty: it still pays the sale
        QTest::newRow("paid, unused") << "paid" << "";
        QTest::newRow("refund requested") << "requested" << "该支付单已申请退单，不能再使用";
        QTest::newRow("refunded") << "done" << "该支付单已退单，不能再使用";
        QTest::newRow("refund refused for good") << "refused" << "";
        QTest::newRow("used by another sale") << "used" << "该支付单已被使用过!";
    }
    void heldPaymentStanding()
    {
        QFETCH(QString, state);
        QFETCH(QString, words);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::CardSaleFixture f(t.db());
        // The order of 100 is paid and unused before any state below is applied to it.
        const int order = f.paidOrder(QStringLiteral("NP1"), QStringLiteral("100"));
        using Refund = test::CardSaleFixture::Refund;
        if (state == QLatin1String("requested"))
            f.refund(order, Refund::Requested);
        else if (state == QLatin1String("done"))
            f.refund(order, Refund::Done);
        else if (state == QLatin1String("refused"))
            f.refund(order, Refund::RefusedForGood);
        else if (state == QLatin1String("used"))
            QVERIFY(db::MarkAlipayInfoUsed(t.db(), order, money("100")).ok());
        // No reason comes back for a usable order; value_or turns that into the empty string the
        // paid and refused rows expect.
        QCOMPARE(db::HeldOnlinePaymentUnusable(t.db(), order).value_or(QString()), words);
    }

    // Sales the terms allow: with the online buy-card schemes on and no
    // activity the card costs nothing and needs no recharge; an approved
    // adjustment may be negative, the cash making up the difference.
    void acceptedTerms_data()
    {
        QTest::addColumn<bool>("onlineSchemes");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("recharge");
        QTest::addColumn<QString>("adjust");
        QTest::newRow("online schemes, no activity, nothing to pay") << true << "0" << "0" << "0";
        // A recharge of 30, below the grade's minimum of 100, passes because the online schemes
        // are on.
        QTest::newRow("online schemes, no activity, a recharge below the grade's") << true << "0" << "30" << "0";
        // The adjustment of -20 makes cash 150 + 20 = 170.
        QTest::newRow("negative adjustment") << false << "50" << "100" << "-20";
    }
    void acceptedTerms()
    {
        QFETCH(bool, onlineSchemes);
        QFETCH(QString, fee);
        QFETCH(QString, recharge);
        QFETCH(QString, adjust);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::CardSaleFixture f(t.db());
        f.staff(QStringLiteral("1001"), QStringLiteral("张三"));
        // 1002 has only the second flag, the one adjustment approval needs.
        f.staff(QStringLiteral("1002"), QStringLiteral("李四"), 0, 1);
        const int gold = f.grade(QStringLiteral("金卡"), QStringLiteral("50"), QStringLiteral("100"));
        const int member = f.unsoldMember(QStringLiteral("8001"), gold);
        db::SellCardsInput in = test::CardSaleFixture::cashSale(member, QStringLiteral("8001"), fee, recharge);
        in.onlineSchemes = onlineSchemes;
        in.payAdjust = Fixed2::parse(adjust);
        // Cash makes up whatever the adjustment leaves: 150 - (-20) = 170.
        in.payCash = in.accountMoney - in.payAdjust;
        // An approver is named only when there is an adjustment.
        if (!in.payAdjust.isZero())
            in.adjustId = QStringLiteral("1002");
        const db::ProcResult r = db::BL_HV_SellCards(t.db(), in);
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        QCOMPARE(f.count(QStringLiteral("SELECT AcceptMoneySign FROM RAZ_TBL_Customer WHERE MemberID = ?"), {member}), 1);
        const int change = r.outputs.value(QStringLiteral("in_CardAccountChangeID")).toInt();
        const QVariant lines = db::scalar(t.db(),
                                          QStringLiteral("SELECT SUM(PaymentMoney) FROM BL_TBL_MemberCreditPayment "
                                                         "WHERE CardAccountChangeID = ?"),
                                          {change});
        // All payment lines together, the adjustment included, come to the amount due: 170 + (-20)
        // = 150.
        QCOMPARE(Fixed2::fromVariant(lines), in.accountMoney);
        // The adjustment line carries its approver 1002 and the signed amount.
        if (!in.payAdjust.isZero())
            QCOMPARE(Fixed2::fromVariant(db::scalar(t.db(),
                                                    QStringLiteral("SELECT PaymentMoney FROM BL_TBL_MemberCreditPayment "
                                                                   "WHERE CardAccountChangeID = ? AND ApproverStaffID = '1002'"),
                                                    {change})),
                     in.payAdjust);
    }

    // The database refuses a sold mark of 2, and db::exec reports the failed statement by throwing
    // SqlFailure.
    void soldMarkHeldToZeroOrOne()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::CardSaleFixture f(t.db());
        const int gold = f.grade(QStringLiteral("金卡"), QStringLiteral("50"), QStringLiteral("0"));
        const int member = f.unsoldMember(QStringLiteral("8001"), gold);
        QVERIFY_THROWS_EXCEPTION(db::SqlFailure, db::exec(t.db(), QStringLiteral("UPDATE RAZ_TBL_Customer SET AcceptMoneySign = 2 "
                                                                                "WHERE MemberID = ?"),
                                                          {member}));
    }

    // Eight workstations sell the same card at once: one sale, one movement,
    // the balance and presents once; the others refused by rule.
    void eightWorkstationsSellOneCard()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::CardSaleFixture f(t.db());
        f.staff(QStringLiteral("1001"), QStringLiteral("张三"));
        const int gold = f.grade(QStringLiteral("金卡"), QStringLiteral("50"), QStringLiteral("100"));
        // The rule from 100 to 300 gives a present of 30 for the recharge of 100.
        f.rule(gold, QStringLiteral("100"), QStringLiteral("300"), QStringLiteral("30"));
        const int wine = f.singleGoods();
        const int member = f.unsoldMember(QStringLiteral("8001"), gold);
        // Atomic, so that increments from workstations running at once are not lost.
        std::atomic<int> sold = 0;
        std::atomic<int> refused = 0;
        // Eight workstations with addresses under 10.0.3., each selling through its own connection
        // w.db.
        const QStringList failures = test::runWorkstations(t, 8, QStringLiteral("10.0.3."), [&](const test::Workstation &w) {
            db::SellCardsInput in = test::CardSaleFixture::cashSale(member, QStringLiteral("8001"), QStringLiteral("50"),
                                                                    QStringLiteral("100"));
            in.machineIp = w.ip;
            in.wineMaterialIdList = QStringLiteral("%1,").arg(wine);
            in.presentNumberList = QStringLiteral("1,");
            const db::ProcResult r = db::BL_HV_SellCards(w.db, in);
            // Only a refusal for a card already sold counts as expected; any other outcome is
            // recorded as a failure.
            if (r.ok())
                ++sold;
            else if (r.ErrorCode == 1 && r.ErrorMessage.contains(QStringLiteral("已售出")))
                ++refused;
            else
                w.fail(r.ErrorMessage);
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        // 1 sale + 7 refusals = 8 workstations.
        QCOMPARE(sold.load(), 1);
        QCOMPARE(refused.load(), 7);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_CardAccountChange WHERE MemberID = ?"), {member}), 1);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_MemberPresentWine WHERE MemberID = ?"), {member}), 1);
        // The one cash sale writes one payment line, and refused sales write none.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_MemberCreditPayment")), 1);
        // Balance 130 = recharge 100 + present 30, credited once.
        QCOMPARE(Fixed2::fromVariant(db::scalar(t.db(), QStringLiteral("SELECT MemberAccountBalance FROM RAZ_TBL_Customer "
                                                                      "WHERE MemberID = ?"),
                                                {member})),
                 money("130"));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a core application with no GUI.
QTEST_GUILESS_MAIN(TstCardSale)
#include "tst_card_sale.moc"

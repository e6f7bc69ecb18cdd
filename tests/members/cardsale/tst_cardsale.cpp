/*
 * Qt tests of the member card sale: the payment check, the cash that balances a sale,
 * SellCardIfNotSold with its questions and refusals, the offline check, the card tool choice, the
 * sale dialog end to end, and the seller quick-add dialog. The database-backed tests build a test
 * database with a Venue fixture. Fake card and payment services are installed where a test needs
 * them, and Messages records the texts shown and supplies answers to questions. whenShown drives
 * TFormSendOutCard while SellCardIfNotSold runs, and some tests swap saleDialogOpener to capture
 * the SaleOpening instead. init and cleanup rebuild the session and undo every global a test may
 * change.
 */
#include "CardSaleDialogFixture.h"
#include "support/CardSaleFixture.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/services/CardService.h"
#include "core/services/PaymentService.h"
#include "database/rooms/payments/PaymentOrders.h"
#include "members/cardsale/CardSaleEntry.h"
#include "members/cardsale/SalePaymentCheck.h"
#include "members/cardsale/TFormSendOutCard.h"
#include "members/cardsale/TfrmAddSendMan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <optional>

using namespace dc;
using namespace dc::members;
using namespace dc::test::cardsale;

class TstCardSaleDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Each test gets a fresh session with staff 1001 and a machine IP, which the card tool
        // test later uses through MachineIP.
        m_session.emplace();
        m_session->staff(QStringLiteral("1001"), QStringLiteral("张三")).machine(QStringLiteral("10.0.0.1"));
        setUpWorkstation();
    }
    // Uninstalling the fakes and restoring the real dialog opener keeps one test's substitutes
    // from reaching the next. Several tests install services or replace saleDialogOpener.
    void cleanup()
    {
        services::installCardService(nullptr);
        services::installPaymentService(nullptr);
        saleDialogOpener() = [](const SaleOpening &o) { return openSaleDialog(o); };
        m_session.reset();
    }

    void checkPayment_data()
    {
        QTest::addColumn<QString>("change");
        // Each row names one change to a baseline that passes. That baseline is recharge 100,
        // minimum 100, charge total 150, and cash 150.
        QTest::addColumn<QString>("message");   // empty: passes
        QTest::newRow("all cash passes") << "" << "";
        QTest::newRow("no card number") << "card" << "会员卡号不能为空";
        QTest::newRow("pays short of the charge") << "short" << "支付金额不等于应收金额,请修改!";
        QTest::newRow("negative credit card") << "negCredit" << "信用卡支付不能为负数!";
        QTest::newRow("negative other payment") << "negOther" << "其他2支付不能为负数!";
        QTest::newRow("below minimum, editable") << "below" << "当前充值金额小于最低充值金额：100";
        QTest::newRow("below minimum, no recharge right") << "belowLocked" << "最低充值金额不为0且没有充值权限，所以不能售卡。请确认！";
        QTest::newRow("free covers the card fee") << "freeFee" << "";
        // Free amount 60 plus cash 90 balances the 150, but the paid methods then cover only 90 of
        // the 100 recharge.
        QTest::newRow("free covers part of the recharge")
            << "freeRecharge" << "现金支付 + 信用卡支付 + 储值卡支付 + 支票支付 + 微信支付 + 其他2支付 + 其他3支付不能小于充值金额";
        QTest::newRow("negative free amount") << "negFree" << "免单金额不能为负数!";
    }
    void checkPayment()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        SalePayments p;
        p.cardNumber = QStringLiteral("8001");
        p.recharge = money("100");
        p.minimumRecharge = money("100");
        p.chargeTotal = money("150");
        p.cash = money("150");
        p.avoidEditable = true;
        if (change == QLatin1String("card"))
            p.cardNumber = QStringLiteral("  ");
        else if (change == QLatin1String("short"))
            p.cash = money("149.99");
        else if (change == QLatin1String("negCredit")) {
            // Cash is raised to 151 so the total still matches 150. Only the negative sign can
            // fail.
            p.credit = money("-1");
            p.cash = money("151");
        } else if (change == QLatin1String("negOther")) {
            p.other[1] = money("-1");
            p.cash = money("151");
        } else if (change == QLatin1String("below") || change == QLatin1String("belowLocked")) {
            // Recharge 90 is below the minimum 100, with the total kept balanced at 140.
            // rechargeEditable alone decides which of the two messages appears.
            p.recharge = money("90");
            p.chargeTotal = p.cash = money("140");
            p.rechargeEditable = change == QLatin1String("below");
        } else if (change == QLatin1String("freeFee")) {
            // Free amount 50 plus cash 100 is 150, and the cash still covers the 100 recharge, so
            // the check passes.
            p.avoid = money("50");
            p.cash = money("100");
        } else if (change == QLatin1String("freeRecharge")) {
            p.avoid = money("60");
            p.cash = money("90");
        } else if (change == QLatin1String("negFree")) {
            p.avoid = money("-10");
            p.cash = money("160");
        }
        // CheckPayment yields a failure carrying a message, or none. An empty expected message
        // means none.
        const auto failure = CheckPayment(p, PayTypeNames);
        QCOMPARE(failure ? failure->message : QString(), message);
    }

    void balancingCash()
    {
        SalePayments p;
        p.chargeTotal = money("150");
        p.credit = money("30.5");
        p.other[2] = money("20");
        // The result is 150 - 30.5 - 20 = 99.5.
        QCOMPARE(p.balancingCash(), money("99.5"));
        p.credit = money("200");
        // A credit of 200 exceeds the charge, and the balancing cash goes negative rather than
        // stopping at zero.
        QVERIFY(p.balancingCash().isNegative());
    }

    void sellCardIfNotSold_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("result");
        // Whether the question offering to sell an unsold card was shown.
        QTest::addColumn<bool>("asked");        // "该卡未发卡，是否发卡？"
        QTest::addColumn<QString>("message");   // a further message shown, or empty
        QTest::addColumn<QString>("minimum");   // the minimum recharge the dialog got; empty: not opened
        QTest::newRow("blank") << " " << "" << false << false << "" << "";
        // A card that is not a member card, a deleted row, or an already sold card returns true
        // without asking. A blank number returns false.
        QTest::newRow("not a member card") << "9999" << "" << true << false << "" << "";
        QTest::newRow("only a deleted row") << "8001" << "deleted" << true << false << "" << "";
        QTest::newRow("sold already") << "8001" << "sold" << true << false << "" << "";
        QTest::newRow("operator answers No") << "8001" << "no" << false << true << "" << "";
        QTest::newRow("not a cashier") << "8001" << "notCashier" << false << true << "不是收银员" << "";
        QTest::newRow("no right, nobody vouches") << "8001" << "noRight" << false << true << "" << "";
        // In the vouched row the fake card service reports staff 1002 as vouching, so the sale
        // goes on despite the missing right.
        QTest::newRow("no right, a manager vouches") << "8001" << "vouched" << true << true << "" << "100";
        QTest::newRow("another shop") << "8001" << "shop02" << false << true << "请到建卡分店东店售卡！" << "";
        QTest::newRow("another shop hidden from members") << "8001" << "shop03" << false << true << "请到建卡分店售卡！" << "";
        QTest::newRow("sold") << "8001" << "" << true << true << "" << "100";
        // The minimum passed to the dialog is 100 by default. It is 0 for a stored-value grade or
        // a balance of 120, and 100 - 40 = 60 when the balance is 40.
        QTest::newRow("stored-value grade needs no recharge") << "8001" << "storage" << true << true << "" << "0";
        QTest::newRow("balance already covers the minimum") << "8001" << "rich" << true << true << "" << "0";
        QTest::newRow("balance covers part") << "8001" << "partly" << true << true << "" << "60";
        // The dialog was opened with 100 but declined, so the sale reports false.
        QTest::newRow("dialog cancelled") << "8001" << "cancel" << false << true << "" << "100";
    }
    void sellCardIfNotSold()
    {
        QFETCH(QString, card);
        QFETCH(QString, setup);
        QFETCH(bool, result);
        QFETCH(bool, asked);
        QFETCH(QString, message);
        QFETCH(QString, minimum);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        Venue v(t.db());
        FakeCards cards;
        services::installCardService(&cards);
        Messages m;
        // This runs a statement whose single parameter is the venue's member id.
        const auto set = [&](const QString &sql) { db::exec(t.db(), sql, {v.member}); };
        if (setup == QLatin1String("deleted"))
            set(QStringLiteral("UPDATE RAZ_TBL_Customer SET Status = 2 WHERE MemberID = ?"));
        else if (setup == QLatin1String("sold"))
            set(QStringLiteral("UPDATE RAZ_TBL_Customer SET AcceptMoneySign = 1 WHERE MemberID = ?"));
        else if (setup == QLatin1String("no"))
            m.answers.insert(QStringLiteral("该卡未发卡"), mrNo);
        else if (setup == QLatin1String("notCashier"))
            db::exec(t.db(), QStringLiteral("UPDATE RAZ_TBL_STAFF SET chargePersonSign = 0"));
        else if (setup == QLatin1String("noRight") || setup == QLatin1String("vouched")) {
            db::exec(t.db(), QStringLiteral("DELETE FROM RAZ_TBL_GroupPopedomRef WHERE PopedomID = 260102"));
            // The noRight and vouched rows delete the same grant rows. A vouch of 0 means nobody
            // vouches.
            cards.vouch = setup == QLatin1String("vouched") ? 1002 : 0;
        } else if (setup == QLatin1String("shop02"))
            set(QStringLiteral("UPDATE RAZ_TBL_Customer SET ShopNo = '02' WHERE MemberID = ?"));
        else if (setup == QLatin1String("shop03"))
            set(QStringLiteral("UPDATE RAZ_TBL_Customer SET ShopNo = '03' WHERE MemberID = ?"));
        else if (setup == QLatin1String("storage"))
            db::exec(t.db(), QStringLiteral("UPDATE BL_TBL_MemberGrade SET EnableStorage = 1"));
        else if (setup == QLatin1String("rich"))
            set(QStringLiteral("UPDATE RAZ_TBL_Customer SET MemberAccountCash = 120 WHERE MemberID = ?"));
        else if (setup == QLatin1String("partly"))
            set(QStringLiteral("UPDATE RAZ_TBL_Customer SET MemberAccountCash = 40 WHERE MemberID = ?"));

        std::optional<SaleOpening> opened;
        // The real dialog is replaced by a recorder of the SaleOpening. It reports acceptance
        // except in the cancel row.
        saleDialogOpener() = [&](const SaleOpening &o) {
            opened = o;
            return setup != QLatin1String("cancel");
        };
        QCOMPARE(SellCardIfNotSold(card), result);
        QCOMPARE(m.saw(QStringLiteral("该卡未发卡，是否发卡？")), asked);
        if (!message.isEmpty())
            QVERIFY2(m.saw(message), qPrintable(m.shown.join(QLatin1Char('|'))));
        // The dialog is opened exactly when the row gives a minimum.
        QCOMPARE(opened.has_value(), !minimum.isEmpty());
        if (opened) {
            QCOMPARE(opened->minimumRecharge, Fixed2::parse(minimum));
            // The card fee of 50 comes from the Venue fixture, and it is the same in every opened
            // row.
            QCOMPARE(opened->cardFee, money("50"));
            QCOMPARE(opened->memberId, v.member);
        }
    }

    void offlineCheck_data()
    {
        QTest::addColumn<int>("alarm");
        // An alarm of -1 removes the check entirely. In that case the missing connect time does
        // not matter either.
        QTest::addColumn<int>("minutesAgo");   // -1: no ShopLastConnectTime row
        QTest::addColumn<bool>("passes");
        QTest::newRow("alarm row missing skips the check") << -1 << -1 << true;
        QTest::newRow("recent contact") << 0 << 5 << true;
        // With a 30-minute time-out, contact exactly 30 minutes ago already fails, while 5 minutes
        // ago passes.
        QTest::newRow("time-out reached") << 0 << 30 << false;
        QTest::newRow("never in contact") << 0 << -1 << false;
    }
    void offlineCheck()
    {
        QFETCH(int, alarm);
        QFETCH(int, minutesAgo);
        QFETCH(bool, passes);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::CardSaleFixture f(t.db());
        OffNetWorkAlarm = alarm;
        ShopConnectTimeOut = 30;
        if (minutesAgo >= 0)
            f.setParameter(QStringLiteral("ShopLastConnectTime"),
                           f.serverNow().addSecs(-60 * minutesAgo).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        Messages m;
        QCOMPARE(CheckOfflineMemberOperation(12, -1, -1, QString()), passes);
        // The offline message appears exactly when the check refuses.
        QCOMPARE(m.saw(QStringLiteral("当前系统未与总店联网，该功能暂停使用。")), !passes);
    }

    void cardToolType_data()
    {
        QTest::addColumn<int>("memberTool");
        QTest::addColumn<int>("visualType");
        QTest::addColumn<QList<int>>("machineTools");
        QTest::addColumn<int>("expected");
        // A tool other than 5 is returned as stored. Tool 5 is swapped for a tool set up on this
        // machine, with the choice depending on VisualCardType as the rows show.
        QTest::newRow("a plain tool stays") << 1 << 2 << QList<int>{3, 5} << 1;
        QTest::newRow("rewritable, printer 8 here") << 5 << 0 << QList<int>{8} << 8;
        QTest::newRow("rewritable, nothing here") << 5 << 0 << QList<int>{} << 5;
        QTest::newRow("type 2 with tools 3 and 5 gets 5") << 5 << 2 << QList<int>{3, 5} << 5;
        QTest::newRow("type 2 with tool 3 only") << 5 << 2 << QList<int>{3} << 3;
    }
    void cardToolType()
    {
        QFETCH(int, memberTool);
        QFETCH(int, visualType);
        QFETCH(QList<int>, machineTools);
        QFETCH(int, expected);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        Venue v(t.db());
        VisualCardType = visualType;
        db::exec(t.db(), QStringLiteral("UPDATE RAZ_TBL_Customer SET CardToolType = ? WHERE MemberID = ?"), {memberTool, v.member});
        // The machine tool rows are keyed by this workstation's MachineIP, which init set up.
        for (int tool : machineTools)
            db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_MachineCardToolSet (MachineIP, CardSortID, CardToolID) "
                                            "VALUES (?, 1, ?)"),
                     {MachineIP, tool});
        QCOMPARE(GetMemberCardToolType(v.member), expected);
        // A member id with no customer row gives 0.
        QCOMPARE(GetMemberCardToolType(v.member + 100), 0);
    }

    // The sale dialog, end to end on a fake payment service.
    void dialogRefusesAChangedOnlineAmount()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        Venue v(t.db());
        FakeCards cards;
        services::installCardService(&cards);
        FakePayments pay;
        // The confirmed payment's record, paid and unused: the sale uses it up.
        const int record = v.paidOrder(QStringLiteral("NP501"), QStringLiteral("100"));
        // The fake payment service confirms 100 against that record when the pay button is
        // pressed.
        pay.confirms = {{money("100"), record}};
        services::installPaymentService(&pay);
        Messages m;
        bool result = true;
        whenShown([&](TFormSendOutCard &d) {
            payOnline(d, 0, QStringLiteral("100"));
            // After the paid 100 is edited to 90, OK refuses and the dialog stays open. Restoring
            // 100 lets the sale through.
            d.edt_other[0]->setText(QStringLiteral("90"));
            d.BtnOk->click();
            QVERIFY(m.saw(QStringLiteral("微信尚未完成支付，请确认！")));
            QVERIFY(d.isVisible());
            d.edt_other[0]->setText(QStringLiteral("100"));
            m.answers.insert(QStringLiteral("是否写卡"), mrNo);
            d.BtnOk->click();
        });
        result = SellCardIfNotSold(QStringLiteral("8001"));
        QVERIFY2(result, qPrintable(m.shown.join(QLatin1Char('|'))));
        QCOMPARE(v.sold(), 1);
        // count returns the query's single value, here the online record id stored on the sale's
        // type-8 payment row.
        QCOMPARE(v.count(QStringLiteral("SELECT NetPayRecordID FROM BL_TBL_MemberCreditPayment WHERE PaymentType = 8")), record);
        QCOMPARE(v.count(QStringLiteral("SELECT PayStatus FROM BL_TBL_AlipayInfo WHERE AlipayInfoID = ?"), {record}),
                 int(db::PayUsed));
        // The cash row holds 50, which is the charge 150 less the 100 paid online.
        QCOMPARE(v.count(QStringLiteral("SELECT PaymentMoney FROM BL_TBL_MemberCreditPayment WHERE PaymentType = 0")), 50);
        QCOMPARE(v.logRows(), 0);   // "是否写卡？" answered No
        // No write and no log row were made, because the write question was answered No.
        QCOMPARE(cards.writeCalls, 0);
    }

    void dialogNoOnlinePaymentWithoutService()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        Venue v(t.db());
        Messages m;
        // With no payment service installed, pressing the pay button shows the not-set-up text and
        // leaves the amount unpaid. OK then refuses.
        whenShown([&](TFormSendOutCard &d) {
            payOnline(d, 0, QStringLiteral("100"));
            QVERIFY(m.saw(services::NoPaymentService::notSetUpText()));
            d.BtnOk->click();
            QVERIFY(m.saw(QStringLiteral("微信尚未完成支付，请确认！")));
        });
        QVERIFY(!SellCardIfNotSold(QStringLiteral("8001")));
        QCOMPARE(v.sold(), 0);
    }

    // A pay type that holds a paid order never asks for it again; another
    // online pay type asks at most what the sale still lacks, and nothing
    // once the sale is paid.
    void payButtonAsksOnlyTheUnpaidRest()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        Venue v(t.db());
        PayTypeNames[9].BindAlipay = 1;
        PayTypeNames[10].BindAlipay = 3;
        FakeCards cards;
        services::installCardService(&cards);
        FakePayments pay;
        const int first = v.paidOrder(QStringLiteral("NP1"), QStringLiteral("100"));
        const int rest = v.paidOrder(QStringLiteral("NP2"), QStringLiteral("50"));
        pay.confirms = {{money("100"), first}, {money("50"), rest}};
        services::installPaymentService(&pay);
        Messages m;
        m.answers.insert(QStringLiteral("是否写卡"), mrNo);
        whenShown([&](TFormSendOutCard &d) {
            payOnline(d, 0, QStringLiteral("100"));
            // After 100 is paid online, cash balances to the remaining 50.
            QCOMPARE(d.EdtCashPay->text(), QStringLiteral("50"));
            // Pressed again, also after raising the amount: no second order.
            d.btn_other[0]->click();
            d.edt_other[0]->setText(QStringLiteral("150"));
            d.btn_other[0]->click();
            // Pressing the button again, even after the amount is raised to 150, snaps the field
            // back to 100 and repeats the already-paid message. No new order is made.
            QCOMPARE(d.edt_other[0]->text(), QStringLiteral("100"));
            QCOMPARE(m.shown.count(QStringLiteral("微信已支付100元，不再重复收款。")), 2);
            payOnline(d, 1, QStringLiteral("100"));
            // Asking 100 on the second online type is capped at the 50 still unpaid, which leaves
            // cash at 0.
            QCOMPARE(d.edt_other[1]->text(), QStringLiteral("50"));
            QCOMPARE(d.EdtCashPay->text(), QStringLiteral("0"));
            payOnline(d, 2, QStringLiteral("10"));
            QVERIFY(m.saw(QStringLiteral("本次售卡已付清，无需再支付。")));
            // The third type asked nothing, and it is unchecked so it plays no part in the sale.
            d.cb_other[2]->setChecked(false);
            d.BtnOk->click();
        });
        QVERIFY2(SellCardIfNotSold(QStringLiteral("8001")), qPrintable(m.shown.join(QLatin1Char('|'))));
        // The payment service was asked exactly twice, for 100 and for 50.
        QCOMPARE(pay.asked, (QList<Fixed2>{money("100"), money("50")}));
        QCOMPARE(v.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_AlipayInfo WHERE PayStatus = 2")), 2);
        // The two online payment rows add up to 100 + 50 = 150.
        QCOMPARE(v.count(QStringLiteral("SELECT SUM(PaymentMoney) FROM BL_TBL_MemberCreditPayment "
                                        "WHERE NetPayRecordID IS NOT NULL")),
                 150);
    }

    // A payment refunded from the payment list while the sale held it leaves
    // the sale, found when the sale is confirmed or refused by the save: the
    // operator reads that it was refunded, its amount is unpaid again and
    // the pay button asks for it anew.
    void refundedPaymentLeavesTheSale_data()
    {
        QTest::addColumn<bool>("whileConfirming");   // refunded while "确定要售卡吗" is up
        QTest::addColumn<bool>("done");              // the refund confirmed, else only requested
        QTest::addColumn<QString>("words");
        QTest::newRow("refunded before confirming") << false << true << "该支付单已退单，不能再使用";
        QTest::newRow("refund requested before confirming") << false << false << "该支付单已申请退单，不能再使用";
        QTest::newRow("refunded while confirming") << true << true << "该支付单已退单，不能再使用";
    }
    void refundedPaymentLeavesTheSale()
    {
        QFETCH(bool, whileConfirming);
        QFETCH(bool, done);
        QFETCH(QString, words);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        Venue v(t.db());
        FakeCards cards;
        services::installCardService(&cards);
        FakePayments pay;
        const int refunded = v.paidOrder(QStringLiteral("NP1"), QStringLiteral("100"));
        const int again = v.paidOrder(QStringLiteral("NP2"), QStringLiteral("100"));
        pay.confirms = {{money("100"), refunded}, {money("100"), again}};
        services::installPaymentService(&pay);
        // The refund is either done or only requested, following the row.
        const auto refund = [&] {
            v.refund(refunded, done ? test::CardSaleFixture::Refund::Done : test::CardSaleFixture::Refund::Requested);
        };
        Messages m;
        m.answers.insert(QStringLiteral("是否写卡"), mrNo);
        // The exact text the operator must read once, naming the amount and the refund state.
        const QString told = QStringLiteral("微信支付的100元不再用于本次售卡（%1），该笔金额未支付。").arg(words);
        whenShown([&](TFormSendOutCard &d) {
            payOnline(d, 0, QStringLiteral("100"));
            // pending makes the refund happen once, inside the first confirmation question only.
            bool pending = whileConfirming;
            m.whileAsked = [&](const QString &question) {
                if (pending && question.startsWith(QStringLiteral("确定要售卡吗"))) {
                    pending = false;
                    refund();
                }
            };
            if (!whileConfirming)
                refund();
            d.BtnOk->click();
            QVERIFY(d.isVisible());
            // filter checks that the refund words appeared in exactly one message, and that it was
            // the full told text.
            QCOMPARE(m.shown.filter(words), QStringList{told});
            QCOMPARE(v.sold(), 0);
            d.BtnOk->click();
            // The refunded amount is unpaid again, so a second OK is refused until the pay button
            // asks anew.
            QVERIFY(m.saw(QStringLiteral("微信尚未完成支付，请确认！")));
            d.btn_other[0]->click();
            d.BtnOk->click();
            // The hook refers to pending, a local of this lambda, so it is cleared before that
            // local goes out of scope.
            m.whileAsked = {};
        });
        QVERIFY2(SellCardIfNotSold(QStringLiteral("8001")), qPrintable(m.shown.join(QLatin1Char('|'))));
        // The second request for 100 is the re-ask, and the saved sale refers to the second order.
        QCOMPARE(pay.asked, (QList<Fixed2>{money("100"), money("100")}));
        QCOMPARE(v.count(QStringLiteral("SELECT NetPayRecordID FROM BL_TBL_MemberCreditPayment WHERE PaymentType = 8")),
                 again);
    }

    // Cancelling a sale that holds a paid payment asks whether to leave it
    // unused; a payment refunded meanwhile is not called paid: the operator
    // reads that it was refunded, and nothing is asked.
    void cancelNamesARefundedPayment_data()
    {
        QTest::addColumn<bool>("refunded");
        QTest::newRow("paid") << false;
        QTest::newRow("refunded") << true;
    }
    void cancelNamesARefundedPayment()
    {
        QFETCH(bool, refunded);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        Venue v(t.db());
        FakePayments pay;
        const int order = v.paidOrder(QStringLiteral("NP1"), QStringLiteral("100"));
        pay.confirms = {{money("100"), order}};
        services::installPaymentService(&pay);
        Messages m;
        bool closed = false;
        whenShown([&](TFormSendOutCard &d) {
            // No card service is installed here, since the sale is cancelled before any write.
            payOnline(d, 0, QStringLiteral("100"));
            if (refunded)
                v.refund(order, test::CardSaleFixture::Refund::Done);
            d.BtnCancel->click();
            closed = !d.isVisible();
        });
        QVERIFY(!SellCardIfNotSold(QStringLiteral("8001")));
        QVERIFY(closed);
        // A paid order draws the leave-unused question. A refunded one draws only the refund
        // notice.
        QCOMPARE(m.saw(QStringLiteral("微信已完成线上支付，放弃后该笔支付不用于本次售卡")), !refunded);
        QCOMPARE(m.saw(QStringLiteral("微信支付的100元不再用于本次售卡（该支付单已退单，不能再使用），该笔金额未支付。")),
                 refunded);
    }

    void dialogWritesAndLogsTheCard_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("logRows");
        QTest::addColumn<bool>("printerReachable");
        QTest::newRow("written and logged") << 1 << true << true << 1 << true;
        QTest::newRow("write failed: no log row") << 1 << false << true << 0 << true;
        // Tool 2 is never offered a write. Tool 5 is printed instead of written, so it leaves no
        // log row.
        QTest::newRow("read-only tool 2 never asked") << 2 << true << false << 0 << true;
        QTest::newRow("rewritable card printed") << 5 << true << true << 0 << true;
        QTest::newRow("no card printer: not offered") << 5 << true << false << 0 << false;
    }
    void dialogWritesAndLogsTheCard()
    {
        QFETCH(int, tool);
        QFETCH(bool, written);
        QFETCH(bool, asked);
        QFETCH(int, logRows);
        QFETCH(bool, printerReachable);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        Venue v(t.db());
        db::exec(t.db(), QStringLiteral("UPDATE RAZ_TBL_Customer SET CardToolType = ? WHERE MemberID = ?"), {tool, v.member});
        FakeCards cards;
        cards.writes = written;
        cards.printerReachable = printerReachable;
        services::installCardService(&cards);
        Messages m;
        whenShown([](TFormSendOutCard &d) { d.BtnOk->click(); });
        QVERIFY(SellCardIfNotSold(QStringLiteral("8001")));
        QCOMPARE(m.saw(QStringLiteral("是否写卡？")), asked);
        // A print call happens only for tool 5, and only when the write was offered.
        QCOMPARE(cards.printCalls, tool == 5 && asked ? 1 : 0);
        // The missing-driver message appears exactly when the fake reports no reachable printer,
        // and the write is then not offered.
        QCOMPARE(m.saw(QStringLiteral("卡具[5]没有可用的设备驱动")), !printerReachable);
        QVERIFY(m.saw(QStringLiteral("售卡成功！")));
        // A log row is written only after a successful write on tool 1.
        QCOMPARE(v.logRows(), logRows);
        if (logRows)
            QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT Remark FROM BL_TBL_OperatorLog WHERE OperatType = 89")).toString(),
                     QStringLiteral("第1次写卡(8001)"));
    }

    void dialogWithoutRechargeRightRefusesAMinimum()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        Venue v(t.db());
        db::exec(t.db(), QStringLiteral("DELETE FROM RAZ_TBL_GroupPopedomRef WHERE PopedomID = 260111"));
        Messages m;
        whenShown([&](TFormSendOutCard &d) {
            // Without the recharge right the recharge field is disabled, and cash balances to 50.
            QVERIFY(!d.edt_RechargeMoney->isEnabled());
            QCOMPARE(d.EdtCashPay->text(), QStringLiteral("50"));
            d.BtnOk->click();
            QVERIFY(m.saw(QStringLiteral("最低充值金额不为0且没有充值权限，所以不能售卡。请确认！")));
        });
        QVERIFY(!SellCardIfNotSold(QStringLiteral("8001")));
        QCOMPARE(v.sold(), 0);
    }

    void dialogCashBalancesAndClears()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        Venue v(t.db());
        Messages m;
        whenShown([&](TFormSendOutCard &d) {
            QCOMPARE(d.EdtChargeTotal->text(), QStringLiteral("150"));
            d.EdtCreditPay->setText(QStringLiteral("40.5"));
            // Cash follows the other payments, first 150 - 40.5 = 109.5 and then 109.5 - 9.5 =
            // 100.
            QCOMPARE(d.EdtCashPay->text(), QStringLiteral("109.5"));
            d.EdtCreditCardNumber->setText(QStringLiteral("6222"));
            d.cb_other[1]->setChecked(true);
            d.edt_other[1]->setText(QStringLiteral("9.5"));
            QCOMPARE(d.EdtCashPay->text(), QStringLiteral("100"));
            // Clear resets the credit payment and its card number but keeps other payment 9.5, so
            // cash becomes 150 - 9.5 = 140.5.
            d.BtnClear->click();
            QCOMPARE(d.EdtCreditPay->text(), QStringLiteral("0"));
            QVERIFY(d.EdtCreditCardNumber->text().isEmpty());
            QCOMPARE(d.edt_other[1]->text(), QStringLiteral("9.5"));
            QCOMPARE(d.EdtCashPay->text(), QStringLiteral("140.5"));
            // The screenshot is saved to the temp folder. The size check keeps the dialog within
            // 1024×740.
            d.grab().save(QDir::temp().filePath(QStringLiteral("TFormSendOutCard.png")));
            QVERIFY(d.width() <= 1024 && d.height() <= 740);
        });
        // The dialog is never confirmed, so the sale returns false and nothing is sold.
        QVERIFY(!SellCardIfNotSold(QStringLiteral("8001")));
        QCOMPARE(v.sold(), 0);
    }

    // The quick add proposes the next code, refuses a name already on the
    // staff list before writing, and saves a seller the sale can name.
    void sellerQuickAdd()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        Venue v(t.db());
        db::exec(t.db(), QStringLiteral("INSERT INTO RAZ_TBL_DEPt (DeptID, DeptName) VALUES ('01', '营销部')"));
        Messages m;
        TfrmAddSendMan add;
        // The proposed code follows the venue's one staff member, 1001.
        QCOMPARE(add.edit_Staff_Code->text(), QStringLiteral("1002"));
        add.edit_Staff_name->setText(QStringLiteral("张三"));
        // The department is checked before the name, so the duplicate name is reported only after
        // a department is picked.
        add.btnBtnOk->click();
        QVERIFY(m.saw(QStringLiteral("所属部门不能为空，请选择")));
        add.CB_Staff_Dept->setCurrentIndex(0);
        add.btnBtnOk->click();
        // The name is refused because it matches the staff member set up in init. The unchanged
        // staff count shows nothing was written.
        QVERIFY(m.saw(QStringLiteral("已经存在该用户名称，请重新输入！")));
        QCOMPARE(v.count(QStringLiteral("SELECT COUNT(*) FROM RAZ_TBL_STAFF")), 1);
        add.edit_Staff_name->setText(QStringLiteral("推广员"));
        add.btnBtnOk->click();
        QCOMPARE(add.result(), int(QDialog::Accepted));
        QCOMPARE(add.SavedName, QStringLiteral("推广员"));
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT DeptID FROM RAZ_TBL_STAFF WHERE StaffCode = '1002'")).toString(),
                 QStringLiteral("01"));
        // The new seller waits for the head office.
        QCOMPARE(v.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_StaffSynchro WHERE StaffID = '1002' AND OperType = 0")), 1);
    }

private:
    // Held in an optional so that init can build a fresh session and cleanup can end it between
    // tests.
    std::optional<test::SessionScope> m_session;
};

QTEST_MAIN(TstCardSaleDialog)
#include "tst_cardsale.moc"

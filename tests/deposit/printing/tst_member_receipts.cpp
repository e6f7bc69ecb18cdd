/*
 * Checks the member receipts DepositPrinting renders (recharge, card issue, payment, card re-send
 * and transfer) by reading text and QR codes back out of the PDFs it writes. Each test starts from
 * a PrintingDatabase loaded with loadFixture's rows, a session with staff S01, a payment service
 * that can answer one card's QR text, and the pay type names and copy counts set in init().
 * Receipts land in m_p->output->files in print order, and messages meant for the user collect in
 * m_p->messages. Some tests also check BL_TBL_OperatorLog or the program folder. cleanup() removes
 * the payment service, then the printing database, then the session.
 */
#include "support/PdfQr.h"
#include "PrintingDatabase.h"
#include "support/PdfText.h"
#include "support/PrintCapture.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include "platform/AppPaths.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/services/PaymentService.h"
#include "database/engine/Sql.h"
#include "database/demo/Demo.h"
#include "deposit/printing/DepositPrinting.h"
#include "deposit/printing/MemberBarCode.h"
#include "deposit/printing/PrintOutput.h"
#include "rooms/payments/HttpNetPayGateway.h"
#include "rooms/payments/RoomsPaymentService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTest>

#include <optional>

using namespace dc;
using namespace dc::deposit;

namespace {

// A payment service that knows one member's QR text.
class QrPaymentService : public services::NoPaymentService {
public:
    // The card whose QR text is known, and that text. init() clears the card, so no card matches
    // until a test sets it.
    QString card, text;
    // Any other card, and an empty text, give an empty string. The tests expect the receipt to
    // fall back to the card number from the database in that case.
    QString GetNetpayQrCode(const QString &cardNumber) override { return cardNumber == card ? text : QString(); }
};

// Member 1 (李四, 金卡, card 80000101) bought the card: movement 1 paid 200
// in cash and 100 by credit card (plus a type-1 line the receipt leaves
// out), 30 present money, two VSOP and three song tickets given. Movements
// 2-4 are recharges with goods only, tickets only and no presents. Member 2
// never bought. Movements 5-8 pay room bills (JZ001 twice, JZ002 once, and
// a movement of neither money nor integral); 9-10 transfer 100 from member
// 1 to O'Neil (ZZ0001), 11-12 give 50 and receive none (ZZ0002).
void loadFixture(const QSqlDatabase &db)
{
    // Later tests refer to rows by the IDs they get in insert order. BL_TBL_CardAccountChange rows
    // are 1 to 12 and checkouts are JZ001 = 1 and JZ002 = 2. So movements 5, 6 and 8 belong to
    // checkout 1 and movement 7 to checkout 2, and each transfer is two movements sharing one
    // HappenVoucher, the giver first.
    const QStringList statements = {
        "INSERT INTO RAZ_TBL_STAFF (StaffID, StaffCode, StaffName) VALUES ('S01', '01', '张收银')",
        "INSERT INTO BL_TBL_MemberGrade (GradeName) VALUES ('金卡')",
        "INSERT INTO BL_TBL_CatenationShop (ShopNo, ShopName) VALUES ('001', '星光一店')",
        "INSERT INTO RAZ_TBL_Customer (CustomerID, CustomerName, CardNum, GradeID, AcceptMoneySign, MemberAccountID, "
        "SellCardStaff, AcceptCardMoney, MemberAccountBalance, ShopNo) VALUES "
        "('001000101', '李四', '80000101', 1, 1, 1, 'S01', 50, 330, '001'), "
        "('001000102', '王五', '80000102', 1, 0, 2, NULL, 0, 0, '001'), "
        "('001000103', 'O''Neil', '80000103', 1, 1, 3, 'S01', 0, 100, '001')",
        "INSERT INTO BL_TBL_Material_Sort (MaterialSortCode, MaterialSortName) VALUES ('01', '洋酒')",
        "INSERT INTO BL_TBL_MaterialCode (MaterialCode, MaterName, MaterialUnit, MaterialSortID) VALUES "
        "('M1', '轩尼诗VSOP', '瓶', 1), ('M2', '芝华士12年', '瓶', 1)",
        "INSERT INTO bl_tbl_carolticket (Name) VALUES ('欢唱劵两小时')",
        "INSERT INTO BL_TBL_CheckOut (RoomID, CheckOutVoucher) VALUES ('R08', 'JZ001'), ('R09', 'JZ002')",
        "INSERT INTO BL_TBL_CardAccountChange (MemberID, MemberAccountID, CardAccountID, CardAccountHappenSign, "
        "CardAccountMoney, CashHappenMoney, PresentHappenMoney, CardAccountBalance, HappenIntegral, IntegralBalance, "
        "HappenDate, DealWithPerson, HappenVoucher, checkoutID) VALUES "
        "(1, 1, 1, 1, 330, 300, 30, 330, 0, 0, '2025-12-12 20:00:00', 'S01', 'FK00000001', NULL), "
        "(1, 1, 1, 2, 100, 100, 0, 430, 0, 0, '2025-12-12 20:10:00', 'S01', 'CZ00000002', NULL), "
        "(1, 1, 1, 2, 100, 100, 0, 530, 0, 0, '2025-12-12 20:20:00', 'S01', 'CZ00000003', NULL), "
        "(1, 1, 1, 2, 100, 100, 0, 630, 0, 0, '2025-12-12 20:30:00', 'S01', 'CZ00000004', NULL), "
        "(1, 1, 1, 3, -120, 0, 0, 510, 12, 12, '2025-12-12 22:00:00', 'S01', 'XF00000005', 1), "
        "(1, 1, 1, 3, -80, 0, 0, 430, 8, 20, '2025-12-12 22:05:00', 'S01', 'XF00000006', 1), "
        "(1, 1, 1, 3, -10, 0, 0, 420, 1, 21, '2025-12-12 22:10:00', 'S01', 'XF00000007', 2), "
        "(1, 1, 1, 3, 0, 0, 0, 420, 0, 21, '2025-12-12 22:15:00', 'S01', 'XF00000008', 1), "
        "(1, 1, 1, 4, -100, 0, 0, 320, -10, 11, '2025-12-12 23:00:00', 'S01', 'ZZ0001', NULL), "
        "(3, 3, 3, 4, 100, 0, 0, 100, 10, 10, '2025-12-12 23:00:00', 'S01', 'ZZ0001', NULL), "
        "(1, 1, 1, 4, -50, 0, 0, 270, 0, 11, '2025-12-12 23:10:00', 'S01', 'ZZ0002', NULL), "
        "(3, 3, 3, 4, 0, 0, 0, 100, 0, 10, '2025-12-12 23:10:00', 'S01', 'ZZ0002', NULL)",
        "INSERT INTO BL_TBL_MemberCreditPayment (CardAccountChangeID, PaymentType, PaymentMoney) VALUES "
        "(1, 0, 200), (1, 3, 100), (1, 1, 50), (1, 5, 0), (2, 0, 100), (3, 0, 100), (4, 0, 100)",
        "INSERT INTO BL_TBL_MemberPresentWine (MemberID, WineMaterialID, PresentNumber, PopNumber, HappenVoucherID) VALUES "
        "(1, 1, 2, 0, 1), (1, 2, 1, 1, 1)",
        "INSERT INTO BL_TBL_MemberPresentWine_Detail (HappenVoucherID, MemberID, WineMaterialID, WineNumber, DetailType) "
        "VALUES (1, 1, 1, 2, 1), (1, 1, 2, 1, 0), (2, 1, 1, 1, 1)",
        "INSERT INTO BL_TBL_MemberPresentTicket_Detail (HappenVoucherID, MemberID, CarolTicketID, TicketNumber) "
        "VALUES (1, 1, 1, 3), (3, 1, 1, 1)",
        "INSERT INTO BL_TBL_ReSendCard (MemberID, OldCardNum, NewCardNum, ReSendMoney, DealWithPerson, HappenDate) "
        "VALUES (1, '80000099', '80000101', 20, 'S01', '2025-12-11 19:00:00')",
    };
    // The statements run in list order, which is what fixes those IDs.
    for (const QString &s : statements)
        db::exec(db, s);
}

using test::count;

} // namespace

// Each slot gets a fresh database and session from init(), so tests can change globals and rows
// freely.
class TestMemberReceipts : public QObject {
    Q_OBJECT

    std::unique_ptr<test::PrintingDatabase> m_p;
    // The session is emplaced before the printing database and reset after it.
    std::optional<test::SessionScope> m_session;
    // Installed in init() and replaced only by the gateway test.
    QrPaymentService m_payments;

    // Text of the file-th PDF in print order. An index past the end reads an empty path.
    QString text(int file) const { return test::pdfText(m_p->output->files.value(file)); }

    // On failure, reports which string is missing together with the whole text that was searched.
    void expectAll(const QString &pdf, const QStringList &expected)
    {
        for (const QString &e : expected)
            QVERIFY2(test::pdfHas(pdf, e), qPrintable(e + " missing in:\n" + pdf));
    }

    // Binds the recharge receipt to a fixture template whose Line regions
    // print their own names.
    void bindLineTemplate()
    {
        // Each Line region prints its own tag inside one pair of brackets, so "[]" means none of
        // the regions was shown.
        QFile f(m_p->t.folder() + "/print/Lines.html");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{{%page roll=80}}<p>[{{?Line2}}L2{{/Line2}}{{?Line3}}L3{{/Line3}}{{?Line4}}L4{{/Line4}}]</p>");
        f.close();
        // Only the recharge receipt's BL_TBL_BillList row is pointed at the new file.
        db::exec(m_p->t.db(), "UPDATE BL_TBL_BillList SET BillFileName = 'Lines.html' WHERE BillFileName = 'MemberRechargeBill.html'");
    }

private Q_SLOTS:
    void init()
    {
        m_session.emplace();
        m_p = std::make_unique<test::PrintingDatabase>();
        DC_OPEN_DB(m_p->t);
        QVERIFY(m_p->start(loadFixture));
        services::installPaymentService(&m_payments);
        m_payments.card.clear();
        // Names only for the pay types the fixture's BL_TBL_MemberCreditPayment uses: 0, 1, 3 and
        // 5.
        PayTypeNames = {};
        PayTypeNames[0].PayName = "现金";
        PayTypeNames[1].PayName = "挂帐";
        PayTypeNames[3].PayName = "信用卡";
        PayTypeNames[5].PayName = "免单";
        m_session->staff("S01", "张收银");
        // QR printing on, one copy of each receipt, card issue receipts on. Single tests raise
        // these values.
        PrintQrencode = 1;
        MemberFullCopies = 1;
        MemberBillCopies = 1;
        Pub_PrintSellCard = 1;
    }

    void cleanup()
    {
        services::installPaymentService(nullptr);
        m_p.reset();
        m_session.reset();
    }

    // MemberFullCopies 2 gives two PDFs, and only the first is read.
    void rechargeReceiptReadsBack()
    {
        MemberFullCopies = 2;
        QVERIFY(m_p->printing.printMemberRechargeBill(1, false));
        QCOMPARE(m_p->output->files.size(), 2);
        test::keepPdf(m_p->output->files[0], "member-recharge.pdf");
        const QString pdf = text(0);
        expectAll(pdf, {"星光KTV会员充值单", "FK00000001", "80000101", "李四", "金卡", "300(赠送:30)",
                        "现金:200;信用卡:100", "轩尼诗VSOP", "2瓶", "欢唱劵两小时", "3张", "张收银", "星光一店"});
        // Only the recharge's presents (DetailType 1), no type-1 pay line, no re-print mark.
        for (const char *absent : {"芝华士", "挂帐", "免单", "补打"})
            QVERIFY2(!test::pdfHas(pdf, absent), qPrintable(absent));
        // A first print writes no operator log and shows no message.
        QCOMPARE(count("SELECT COUNT(*) FROM BL_TBL_OperatorLog"), 0);
        QVERIFY(m_p->messages.isEmpty());
    }

    // A re-print is one copy even with MemberFullCopies 3. It writes exactly one log row: type 84,
    // the voucher as Remark, and the movement's ID 1 as TargetCheckOutID.
    void rePrintedRechargeIsOneCopyAndLogged()
    {
        MemberFullCopies = 3;
        QVERIFY(m_p->printing.printMemberRechargeBill(1, true));
        QCOMPARE(m_p->output->files.size(), 1);
        QVERIFY(test::pdfHas(text(0), "【补打】"));
        QCOMPARE(count("SELECT COUNT(*) FROM BL_TBL_OperatorLog WHERE OperatType = 84 AND Remark = 'FK00000001' "
                       "AND TargetCheckOutID = 1 AND OperatTypeName = '补打会员充值单'"),
                 1);
        QCOMPARE(count("SELECT COUNT(*) FROM BL_TBL_OperatorLog"), 1);
    }

    // Movement 1 has goods and tickets, giving L2L3L4. Movement 2 has only a goods detail and
    // movement 3 only a ticket detail, and both give L2L3. Movement 4 has neither, and no region
    // shows.
    void rechargeLines_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("lines");
        QTest::newRow("goods and tickets") << 1 << "[L2L3L4]";
        QTest::newRow("goods only") << 2 << "[L2L3]";
        QTest::newRow("tickets only") << 3 << "[L2L3]";
        QTest::newRow("no presents") << 4 << "[]";
    }

    void rechargeLines()
    {
        QFETCH(int, change);
        QFETCH(QString, lines);
        bindLineTemplate();
        QVERIFY(m_p->printing.printMemberRechargeBill(change, false));
        QCOMPARE(m_p->output->files.size(), 1);
        QVERIFY2(test::pdfHas(text(0), lines), qPrintable(text(0)));
    }

    // An unknown movement still returns true, but writes no file and shows no message.
    void missingRechargePrintsNothing()
    {
        QVERIFY(m_p->printing.printMemberRechargeBill(999, false));
        QVERIFY(m_p->output->files.isEmpty());
        QVERIFY(m_p->messages.isEmpty());
    }

    // The service text wins when it answers. An empty answer gives the card number. With
    // PrintQrencode 0, no code can be read from the page at all.
    void qrCodeReadsBack_data()
    {
        QTest::addColumn<QString>("serviceText");
        QTest::addColumn<int>("printQr");
        QTest::addColumn<QString>("expected");
        QTest::newRow("payment service's text") << "https://m.example.com/member?c=80000101&s=001" << 1
                                                << "https://m.example.com/member?c=80000101&s=001";
        QTest::newRow("database's text without a service") << "" << 1 << "80000101";
        QTest::newRow("switched off") << "https://m.example.com/x" << 0 << "";
    }

    void qrCodeReadsBack()
    {
        QFETCH(QString, serviceText);
        QFETCH(int, printQr);
        QFETCH(QString, expected);
        m_payments.card = "80000101";
        m_payments.text = serviceText;
        PrintQrencode = printQr;
        QVERIFY(m_p->printing.printMemberRechargeBill(1, false));
        QCOMPARE(m_p->output->files.size(), 1);
        // The code is decoded from an image of the rendered page, so the test checks what actually
        // prints.
        QCOMPARE(test::readQrCode(test::pdfPageImage(m_p->output->files[0])), expected);
        // The picture is made in memory: nothing is left in the program folder.
        QVERIFY(QDir(m_p->t.folder()).entryList({"MemberBarCode*"}).isEmpty());
    }

    // The gateway is set up but unreachable or silent: the receipt waits at
    // most 2 seconds of its own for the member's QR text, then takes the
    // database's at once. (The recharge receipt pauses a second after
    // printing, so the QR step is timed on its own.)
    void qrCodeFallsBackWhenTheGatewayDoesNotAnswer_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::newRow("nothing listening") << false;
        QTest::newRow("listening, never answering") << true;
    }
    // Port 0 lets the system pick a free port. Closing the server again leaves nothing on that
    // port, while the listening case accepts connections but never answers.
    void qrCodeFallsBackWhenTheGatewayDoesNotAnswer()
    {
        QFETCH(bool, listening);
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        const quint16 port = silent.serverPort();
        if (!listening)
            silent.close();
        // The scope guard puts the global AlipayConfig back even when a check returns early.
        const TAlipay_Set saved = AlipayConfig;
        const auto restore = qScopeGuard([&] { AlipayConfig = saved; });
        // The gateway's base address points at the local port picked above.
        AlipayConfig = {{}, QStringLiteral("http://127.0.0.1:%1/").arg(port), QStringLiteral("qb"), QStringLiteral("QBKEY-1"),
                        {}, {}, {}, {}};
        // The gateway's own 30 second timeout is far beyond the 2 second bound, so only the
        // receipt's own wait can keep the QR step short.
        rooms::HttpNetPayGateway gateway(AlipayConfig, std::chrono::seconds(30));
        rooms::RoomsPaymentService payments(gateway, [this] { return m_p->t.db(); });
        services::installPaymentService(&payments);
        QElapsedTimer clock;
        clock.start();
        // Timed alone; the fallback is the card number itself.
        QCOMPARE(GetWXBarcode(QStringLiteral("80000101")), QStringLiteral("80000101"));
        const qint64 qrMs = clock.elapsed();
        clock.restart();
        QVERIFY(m_p->printing.printMemberRechargeBill(1, false));
        qInfo("QR text in %lld ms; receipt with its pause in %lld ms", qrMs, clock.elapsed());
        QCOMPARE(m_p->output->files.size(), 1);
        QCOMPARE(test::readQrCode(test::pdfPageImage(m_p->output->files[0])), QStringLiteral("80000101"));
        // 3000 ms leaves a margin over the 2 second wait.
        QVERIFY2(qrMs < 3000, qPrintable(QString::number(qrMs)));
    }

    // Pub_PrintSellCard 2 gives two PDFs, and the second argument 1 adds the re-print mark.
    void cardIssueReceiptReadsBack()
    {
        Pub_PrintSellCard = 2;
        QVERIFY(m_p->printing.printCustomerCardBill(1, 1, 0));
        QCOMPARE(m_p->output->files.size(), 2);
        test::keepPdf(m_p->output->files[0], "member-card-issue.pdf");
        const QString pdf = text(0);
        // 50, 300 and 30 are the card money, the cash paid and the present money from the fixture.
        expectAll(pdf, {"星光KTV会员发卡单", "【补打】", "80000101", "001000101", "李四", "金卡", "50", "300", "30",
                        "现金:200;信用卡:100", "轩尼诗VSOP", "2瓶", "不限制", "张收银", "谢谢光临！"});
        // A present already taken out is not listed.
        QVERIFY(!test::pdfHas(pdf, "芝华士"));
        // No card is set on m_payments here, so the QR text is the card number.
        QCOMPARE(test::readQrCode(test::pdfPageImage(m_p->output->files[0])), QString("80000101"));

        // This call still prints two copies. Its first copy is file 2, after the two files from
        // the first call.
        QVERIFY(m_p->printing.printCustomerCardBill(1, 0, 0));
        QVERIFY(!test::pdfHas(text(2), "补打"));
    }

    // Member 2 has no sale movement. The call returns true but prints nothing and shows exactly
    // one message.
    void cardIssueOfUnsoldCardIsRefused()
    {
        QVERIFY(m_p->printing.printCustomerCardBill(2, 0, 0));
        QVERIFY(m_p->output->files.isEmpty());
        QCOMPARE(m_p->messages, QStringList{"加载打印数据出错!"});
    }

    // With flag 1 the id is a checkout and change -1 takes all of its movements. For checkout 1
    // those are 5 and 6, while 8 moves neither money nor integral. With change 6 only that
    // movement is taken. With flag 0 the id is movement 7 itself, listed with its bill JZ002.
    void paymentReceipt_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("change");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("every movement of a bill") << 1 << 1 << -1 << QStringList{"JZ001", "XF00000005", "XF00000006"}
                                                  << QStringList{"XF00000007", "XF00000008"};
        QTest::newRow("one movement of a bill") << 1 << 1 << 6 << QStringList{"XF00000006"}
                                                << QStringList{"XF00000005", "XF00000007"};
        QTest::newRow("one movement by its id") << 7 << 0 << 0 << QStringList{"JZ002", "XF00000007"}
                                                << QStringList{"XF00000005"};
    }

    void paymentReceipt()
    {
        QFETCH(int, id);
        QFETCH(int, flag);
        QFETCH(int, change);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, absent);
        QVERIFY(m_p->printing.printMemberPayBill(id, 1, flag, change));
        QCOMPARE(m_p->output->files.size(), 1);
        const QString pdf = text(0);
        expectAll(pdf, listed + QStringList{"星光KTV会员消费单", "80000101", "李四", "张收银"});
        for (const QString &a : absent)
            QVERIFY2(!test::pdfHas(pdf, a), qPrintable(a));
    }

    // Movement 8 has neither money nor integral, and no movement points at checkout 9. Both calls
    // return true with no file and no message.
    void paymentReceiptWithoutMovementsPrintsNothing()
    {
        QVERIFY(m_p->printing.printMemberPayBill(8, 1, 0, 0));   // neither money nor integral
        QVERIFY(m_p->printing.printMemberPayBill(9, 1, 1, -1));  // a bill with no movement
        QVERIFY(m_p->output->files.isEmpty());
        QVERIFY(m_p->messages.isEmpty());
    }

    void resendCardReceipt()
    {
        m_session->printers(0);   // this receipt does not ask for the printer count
        QVERIFY(m_p->printing.printResendCardBill(1, 1));
        QCOMPARE(m_p->output->files.size(), 1);
        expectAll(text(0), {"星光KTV会员补卡单", "【补打】", "80000099", "80000101", "李四", "20", "张收银"});

        // An unknown re-send ID adds no file, only the one message.
        QVERIFY(m_p->printing.printResendCardBill(99, 0));
        QCOMPARE(m_p->output->files.size(), 1);
        QCOMPARE(m_p->messages, QStringList{"加载补打单数据出错!"});
    }

    // In ZZ0002 the receiving member gets 0 money and 0 integral: mode 1 then prints nothing,
    // while mode 0 still prints. An unknown voucher prints nothing and shows no message.
    void transferReceipt_data()
    {
        QTest::addColumn<QString>("voucher");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("printed");
        QTest::newRow("both ways") << "ZZ0001" << 1 << true;
        QTest::newRow("nothing received, mode 1") << "ZZ0002" << 1 << false;
        QTest::newRow("nothing received, mode 0") << "ZZ0002" << 0 << true;
        QTest::newRow("unknown voucher") << "ZZ9999" << 0 << false;
    }

    void transferReceipt()
    {
        QFETCH(QString, voucher);
        QFETCH(int, mode);
        QFETCH(bool, printed);
        QVERIFY(m_p->printing.printTransferMoneyBill(voucher, false, mode));
        QCOMPARE(m_p->output->files.size(), printed ? 1 : 0);
        QVERIFY(m_p->messages.isEmpty());
        // Only ZZ0001 has text worth checking; the other rows stop after the count and message
        // checks.
        if (voucher != "ZZ0001")
            return;
        // The giving side as positive amounts; a name with a quote prints as it is.
        expectAll(text(0), {"星光KTV会员转账单", "80000101", "李四", "转出金额100", "转出积分10", "80000103", "O'Neil",
                            "转入金额100", "转入积分10", "张收银"});
    }
};

QTEST_MAIN(TestMemberReceipts)
#include "tst_member_receipts.moc"

/*
 * Tests the payment records for the WeChat, Alipay and app-brand platforms: an order's DealSign
 * steps from pre-order or request to paid, refunds against a paid order, marking an order used by
 * a sale, the per-workstation hand-over rows, order-number generation, the list's filters, the
 * orders whose outcome is still to be asked, and the direct flag updates. init() gives each test
 * function a fresh TestDatabase and cleanup() drops it. The helpers in the anonymous namespace
 * build inputs and read outputs. Several tests run two or eight workstations at once, and those
 * that need several live connections skip on anything but PostgreSQL.
 */
#include "database/engine/ServerClock.h"
#include "database/engine/Sql.h"
#include "database/rooms/payments/PaymentOrders.h"
#include "support/TestDatabase.h"
#include "support/Workstations.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <atomic>
#include <latch>
#include <optional>

using namespace dc;
using namespace dc::db;

namespace {

// Every helper-built input comes from this workstation, and the hand-over and unknown-order reads
// are filtered by it.
const QString kIp = QStringLiteral("10.0.0.5");

// Builds a Fixed2 amount from a Latin-1 literal such as "12.34".
Fixed2 yuan(const char *text)
{
    return Fixed2::parse(QString::fromLatin1(text));
}

// Builds one DealSign step for order number no, on WeChat by default, with staff 001 at kIp. Tests
// set the other fields, such as tradeNo, sourceAlipayInfoId or buyerId, on the copy it returns.
AlipayInfoInput step(const QString &no, int dealSign, Fixed2 money, int payType = PlatformWxpay)
{
    AlipayInfoInput in;
    in.dealPayNo = no;
    in.dealSign = dealSign;
    in.dealPayMoney = money;
    in.payType = payType;
    in.ipAddress = kIp;
    in.staffId = QStringLiteral("001");
    return in;
}

int idOf(const ProcResult &r)
{
    return r.outputs.value(QStringLiteral("AlipayInfoID")).toInt();
}

// Whether the step altered the record. A repeated step reports false, which is what keeps a
// receipt from printing twice.
bool changed(const ProcResult &r)
{
    return r.outputs.value(QStringLiteral("Changed")).toBool();
}

// Reads PayStatus straight from the table, apart from the writer's own state readers.
int status(const QSqlDatabase &db, int id)
{
    return scalar(db, QStringLiteral("SELECT PayStatus FROM BL_TBL_AlipayInfo WHERE AlipayInfoID = ?"), {id}).toInt();
}

// The payment list's rows for `filter`.
ResultRows listed(const QSqlDatabase &db, const AlipayInfoFilter &filter)
{
    // The list statement is only built here, so this helper runs it with its bound arguments and
    // reads every row.
    const BoundSql list = AlipayInfoListStatement(db, filter);
    QSqlQuery q = exec(db, list.sql, list.args);
    return readAll(q);
}

// A paid order of `money` with number `no`.
int paidOrder(const QSqlDatabase &db, const QString &no, Fixed2 money, int payType = PlatformWxpay)
{
    // Requests the order, then confirms it paid. It returns 0 if either step is refused, so
    // callers check that the id is positive.
    const ProcResult a = BL_HV_AlipayInfo(db, step(no, DealRequested, money, payType));
    const ProcResult b = BL_HV_AlipayInfo(db, step(no, DealPaid, money, payType));
    return a.ok() && b.ok() ? idOf(b) : 0;
}

} // namespace

// The payment and refund records, the hand-over rows and the order numbers.
class TstAlipayInfo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function, so every test starts on an empty database.
    void init()
    {
        t.reset(new test::TestDatabase);
        DC_OPEN_DB(*t);
    }
    void cleanup() { t.reset(); }

    // The DealSign steps of one order: unpaid until paid; a repeated "paid"
    // changes nothing (and so prints nothing); a pre-order number cannot be
    // taken by another platform's order.
    void anOrderIsPaidOnce()
    {
        // The pre-order creates the record unpaid and reports a change. Its id is the one every
        // later step on A1 returns.
        const ProcResult pre = BL_HV_AlipayInfo(t->db(), step(QStringLiteral("A1"), DealPreOrdered, yuan("12.34")));
        QVERIFY2(pre.ok(), qPrintable(pre.ErrorMessage));
        QVERIFY(changed(pre));
        const int id = idOf(pre);
        QCOMPARE(status(t->db(), id), int(PayUnpaid));
        // Both state readers agree with the raw column, and an unpaid record is not settled.
        QCOMPARE(AlipayRecordStateOf(t->db(), id)->payStatus, int(PayUnpaid));
        QVERIFY(!IsAlipaySettled(t->db(), id));

        // The paid step carries 99, but the WeChat order keeps its 12.34.
        AlipayInfoInput paid = step(QStringLiteral("A1"), DealPaid, yuan("99"));
        paid.tradeNo = QStringLiteral("T1");
        const ProcResult first = BL_HV_AlipayInfo(t->db(), paid);
        QVERIFY(first.ok());
        QVERIFY(changed(first));
        QCOMPARE(idOf(first), id);
        // The order keeps its own amount: only app-brand pay reports one.
        QCOMPARE(Fixed2::fromVariant(scalar(t->db(), QStringLiteral("SELECT DealPayMoney FROM BL_TBL_AlipayInfo"))),
                 yuan("12.34"));
        // Sending the same paid step again succeeds without a change, and the status stays
        // paid-unused.
        const ProcResult again = BL_HV_AlipayInfo(t->db(), paid);
        QVERIFY(again.ok());
        QVERIFY(!changed(again));
        QCOMPARE(status(t->db(), id), int(PayPaidUnused));

        // A1 is a WeChat order, so a request for the same number on Alipay is refused and no
        // second row is written.
        const ProcResult other =
            BL_HV_AlipayInfo(t->db(), step(QStringLiteral("A1"), DealRequested, yuan("1"), PlatformAlipay));
        QCOMPARE(other.ErrorCode, 1);
        QCOMPARE(scalar(t->db(), QStringLiteral("SELECT COUNT(*) FROM BL_TBL_AlipayInfo")).toInt(), 1);
    }

    // What the writer refuses before anything is written.
    void badInputIsRefused_data()
    {
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("money");
        QTest::addColumn<int>("payType");
        QTest::addColumn<QString>("buyer");
        // Each row is a request that must be refused with ErrorCode 1 and no row written. The
        // cases are a negative amount even on app-brand pay, zero on WeChat or Alipay, an empty or
        // quoted number, a number that is too long, a 10 kB or NUL-bearing scanned code, and the
        // unknown platform 5.
        QTest::newRow("negative on app-brand") << "B1" << "-0.01" << int(PlatformQbpay) << "";
        QTest::newRow("zero on WeChat") << "B1" << "0" << int(PlatformWxpay) << "";
        QTest::newRow("zero on Alipay") << "B1" << "0" << int(PlatformAlipay) << "";
        QTest::newRow("empty number") << "" << "1" << int(PlatformWxpay) << "";
        QTest::newRow("quote in number") << "B1'--" << "1" << int(PlatformWxpay) << "";
        // 33 characters is one more than the 32 an order number may have.
        QTest::newRow("33 characters") << QString(33, u'9') << "1" << int(PlatformWxpay) << "";
        QTest::newRow("10 kB scanned code") << "B1" << "1" << int(PlatformWxpay) << QString(10240, u'7');
        QTest::newRow("NUL in code") << "B1" << "1" << int(PlatformWxpay) << QStringLiteral("12\u0000");
        QTest::newRow("unknown platform") << "B1" << "1" << 5 << "";
    }
    void badInputIsRefused()
    {
        QFETCH(QString, no);
        QFETCH(QString, money);
        QFETCH(int, payType);
        QFETCH(QString, buyer);
        AlipayInfoInput in = step(no, DealRequested, Fixed2::parse(money), payType);
        in.buyerId = buyer;
        const ProcResult r = BL_HV_AlipayInfo(t->db(), in);
        QCOMPARE(r.ErrorCode, 1);
        QVERIFY(!r.ErrorMessage.isEmpty());
        QCOMPARE(scalar(t->db(), QStringLiteral("SELECT COUNT(*) FROM BL_TBL_AlipayInfo")).toInt(), 0);
    }

    // App-brand pay may be 0 and takes the amount the platform reports.
    void appBrandTakesThePaidAmount()
    {
        AlipayInfoInput req = step(QStringLiteral("Q1"), DealRequested, yuan("0"), PlatformQbpay);
        // The platform id is given as text with leading zeros, and it is found below as the number
        // 12345.
        req.qbPayId = QStringLiteral("00012345");
        QVERIFY(BL_HV_AlipayInfo(t->db(), req).ok());
        // The request is for 0 and the payment reports 8.80. On app-brand pay the paid step's
        // amount replaces the record's amount.
        QVERIFY(BL_HV_AlipayInfo(t->db(), step(QStringLiteral("Q1"), DealPaid, yuan("8.80"), PlatformQbpay)).ok());
        const auto rec = FindQbPayRecord(t->db(), 12345);
        QVERIFY(rec);
        QCOMPARE(rec->dealPayMoney, yuan("8.80"));
        QCOMPARE(rec->payStatus, int(PayPaidUnused));
        // An id that was never given finds nothing.
        QVERIFY(!FindQbPayRecord(t->db(), 54321));
    }

    // Refunds: each keyed to its order; together never more than paid; the
    // same refund number re-sent is accepted unchanged; confirming takes
    // the refund to done and the whole-refunded order out of use.
    void refundsNeverExceedThePaidAmount()
    {
        // A paid order of 10, refunded below in parts of 6 and 4.
        const int order = paidOrder(t->db(), QStringLiteral("P1"), yuan("10"));
        QVERIFY(order > 0);
        AlipayInfoInput r1 = step(QStringLiteral("R1"), DealRefundRequested, yuan("6"));
        r1.sourceAlipayInfoId = order;
        const ProcResult a = BL_HV_AlipayInfo(t->db(), r1);
        QVERIFY2(a.ok(), qPrintable(a.ErrorMessage));
        QCOMPARE(status(t->db(), idOf(a)), int(PayRefundRequested));
        // Re-sending refund R1 is accepted without a change, so it is not counted twice against
        // the paid amount.
        QVERIFY(!changed(BL_HV_AlipayInfo(t->db(), r1)));

        AlipayInfoInput r2 = step(QStringLiteral("R2"), DealRefundRequested, yuan("4.01"));
        r2.sourceAlipayInfoId = order;
        // 6 + 4.01 exceeds the 10 paid by one cent and is refused. 4 brings the total to exactly
        // 10 and passes.
        QCOMPARE(BL_HV_AlipayInfo(t->db(), r2).ErrorCode, 1);
        r2.dealPayMoney = yuan("4");
        const ProcResult b = BL_HV_AlipayInfo(t->db(), r2);
        QVERIFY(b.ok());

        // A paid order with a refund requested cannot pay a sale any more.
        QCOMPARE(MarkAlipayInfoUsed(t->db(), order, yuan("10")).ErrorCode, 1);

        // After R1 is confirmed with DealRefunded, the order's status reads paid-unused again.
        QVERIFY(changed(BL_HV_AlipayInfo(t->db(), step(QStringLiteral("R1"), DealRefunded, yuan("6")))));
        QCOMPARE(status(t->db(), order), int(PayPaidUnused));
        // The list's confirmation query of a requested refund confirms it too.
        QVERIFY(changed(BL_HV_AlipayInfo(t->db(), step(QStringLiteral("R2"), DealPaid, yuan("4")))));
        // Once R2 is done as well, the whole 10 has been refunded and the order reads
        // refunded-whole.
        QCOMPARE(status(t->db(), idOf(b)), int(PayRefundDone));
        QCOMPARE(status(t->db(), order), int(PayRefundedWhole));

        // The number filter R finds the two refunds. -999 in the fourth and sixth places leaves
        // those filters unset.
        const ResultRows list = listed(
            t->db(), {QDateTime::currentDateTime().addDays(-1), QDateTime::currentDateTime().addDays(1), {}, -999, QStringLiteral("R"), -999});
        QCOMPARE(list.size(), 2);
        for (const ResultRow &refund : list) {
            QCOMPARE(refund.value(QStringLiteral("oldDealPayNO")).toString(), QStringLiteral("P1"));
            // Each refund row carries the source order's number as oldDealPayNO and a negative
            // amount.
            QCOMPARE(Fixed2::fromVariant(refund.value(QStringLiteral("DealPayMoney"))).isNegative(), true);
        }
    }

    // Only a paid, unused order is refunded.
    void anUnpaidOrUsedOrderIsNotRefunded()
    {
        QVERIFY(BL_HV_AlipayInfo(t->db(), step(QStringLiteral("U1"), DealRequested, yuan("5"))).ok());
        const int used = paidOrder(t->db(), QStringLiteral("U2"), yuan("5"));
        QVERIFY(MarkAlipayInfoUsed(t->db(), used, yuan("5")).ok());
        // A repeated request on U1 is accepted, and its id is read back as the unpaid source.
        const int unpaid = idOf(BL_HV_AlipayInfo(t->db(), step(QStringLiteral("U1"), DealRequested, yuan("5"))));
        // An unpaid source, a used source and an id with no record are each refused with ErrorCode
        // 1.
        for (const int source : {unpaid, used, 999}) {
            AlipayInfoInput r = step(QStringLiteral("RX"), DealRefundRequested, yuan("1"));
            r.sourceAlipayInfoId = source;
            QCOMPARE(BL_HV_AlipayInfo(t->db(), r).ErrorCode, 1);
        }
    }

    // Marking used: only a paid unused order, once.
    void anOrderIsUsedOnce()
    {
        const int id = paidOrder(t->db(), QStringLiteral("M1"), yuan("3"));
        QVERIFY(MarkAlipayInfoUsed(t->db(), id, yuan("3")).ok());
        const ProcResult again = MarkAlipayInfoUsed(t->db(), id, yuan("3"));
        // A second use of the same order is refused with kPayOrderUsed.
        QCOMPARE(again.ErrorMessage, kPayOrderUsed);
        QVERIFY(BL_HV_AlipayInfo(t->db(), step(QStringLiteral("M2"), DealRequested, yuan("3"))).ok());
        const int unpaid = idOf(BL_HV_AlipayInfo(t->db(), step(QStringLiteral("M2"), DealRequested, yuan("3"))));
        // An order that is only requested is refused with kChoosePaidOrder instead.
        QCOMPARE(MarkAlipayInfoUsed(t->db(), unpaid, yuan("3")).ErrorMessage, kChoosePaidOrder);
    }

    // Hand-over rows: newest first, per workstation, tag, platform and use
    // kind; they carry the record's own number and amount.
    void handOverRowsBelongToTheirWorkstation()
    {
        const int a = paidOrder(t->db(), QStringLiteral("H1"), yuan("1"), PlatformWxpay);
        const int b = paidOrder(t->db(), QStringLiteral("H2"), yuan("2"), PlatformWxpay);
        const int c = paidOrder(t->db(), QStringLiteral("H3"), yuan("3"), PlatformAlipay);
        auto hand = [&](int id, Fixed2 money, int payType, const QString &ip, int use) {
            TempAlipayInfoInput in;
            in.alipayInfoId = id;
            in.dealPayMoney = money;
            in.ipAddress = ip;
            in.payType = payType;
            in.usePayType = use;
            return BL_HV_tempAlipayInfo(t->db(), in);
        };
        QVERIFY(hand(a, yuan("1"), PlatformWxpay, kIp, 1).ok());
        QVERIFY(hand(b, yuan("2"), PlatformWxpay, kIp, 1).ok());
        QVERIFY(hand(c, yuan("3"), PlatformAlipay, kIp, 1).ok());
        // The same record handed over at another workstation, or with use kind 0, makes a separate
        // row.
        QVERIFY(hand(a, yuan("1"), PlatformWxpay, QStringLiteral("10.0.0.6"), 1).ok());
        QVERIFY(hand(a, yuan("1"), PlatformWxpay, kIp, 0).ok());
        // Not the record's amount or platform, or not a paid record: refused.
        QCOMPARE(hand(a, yuan("1.5"), PlatformWxpay, kIp, 1).ErrorCode, 1);
        QCOMPARE(hand(a, yuan("1"), PlatformAlipay, kIp, 1).ErrorCode, 1);
        QVERIFY(MarkAlipayInfoUsed(t->db(), b, yuan("2")).ok());
        QCOMPARE(hand(b, yuan("2"), PlatformWxpay, kIp, 1).ErrorMessage, kPayOrderUsed);

        // The newest WeChat use-1 row at kIp is b's, which was written after a's. c is on Alipay,
        // and a's later rows differ in workstation or use kind.
        auto newest = GetTempAlipayPay(t->db(), kIp, PlatformWxpay, 1);
        QVERIFY(newest);
        QCOMPARE(newest->alipayInfoId, b);
        QCOMPARE(newest->dealPayMoney, yuan("2"));
        // A use kind other than 0 and 1 reads 0.
        QCOMPARE(GetTempAlipayPay(t->db(), kIp, PlatformWxpay, 5)->alipayInfoId, a);

        // Deleting with PlatformWxpay + 1 and use 1 removes the WeChat use-1 rows at kIp but not
        // the Alipay one. Deleting with 0 then removes the Alipay one. The use-0 row and the other
        // workstation's row survive both deletes.
        DeleteTempAlipayInfo(t->db(), kIp, PlatformWxpay + 1, 1);
        QVERIFY(!GetTempAlipayPay(t->db(), kIp, PlatformWxpay, 1));
        QVERIFY(GetTempAlipayPay(t->db(), kIp, PlatformAlipay, 1));
        DeleteTempAlipayInfo(t->db(), kIp, 0, 1);
        QVERIFY(!GetTempAlipayPay(t->db(), kIp, PlatformAlipay, 1));
        QVERIFY(GetTempAlipayPay(t->db(), kIp, PlatformWxpay, 0));
        QVERIFY(GetTempAlipayPay(t->db(), QStringLiteral("10.0.0.6"), PlatformWxpay, 1));
    }

    // Order numbers: letters and digits, at most 32, never the same.
    void orderNumbersAreShortAndDistinct()
    {
        QSet<QString> seen;
        for (int k = 0; k < 5; ++k) {
            // k % 5 equals k here, so use kinds 0 to 4 are each accepted, while 12 below is
            // refused.
            const ProcResult r = BL_HV_AlipayInfoNO(t->db(), kIp, k % 5);
            QVERIFY(r.ok());
            const QString no = r.outputs.value(QStringLiteral("DealPayNO")).toString();
            // Each number must be one to 32 ASCII letters or digits, and five calls give five
            // different numbers.
            QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{1,32}$")).match(no).hasMatch());
            seen.insert(no);
        }
        QCOMPARE(seen.size(), 5);
        QCOMPARE(BL_HV_AlipayInfoNO(t->db(), kIp, 12).ErrorCode, 1);
    }

    // The list's filters: quotes and LIKE characters in the order-number
    // filter match literally; staff and state filters.
    void listFiltersAreLiteral()
    {
        QVERIFY(paidOrder(t->db(), QStringLiteral("L1"), yuan("1")) > 0);
        QVERIFY(BL_HV_AlipayInfo(t->db(), step(QStringLiteral("L2"), DealRequested, yuan("2"))).ok());
        const QDateTime from = QDateTime::currentDateTime().addDays(-1);
        const QDateTime to = QDateTime::currentDateTime().addDays(1);
        // With every filter unset, both records are listed.
        QCOMPARE(listed(t->db(), {from, to, {}, -999, {}, -999}).size(), 2);
        // A value of 1 in the fourth place keeps only one of the two records.
        QCOMPARE(listed(t->db(), {from, to, {}, 1, {}, -999}).size(), 1);
        // A lone % matches no number, so it is not taken as a LIKE wildcard.
        QCOMPARE(listed(t->db(), {from, to, {}, -999, QStringLiteral("%"), -999}).size(), 0);
        // Quotes in the staff and number filters are matched literally and find nothing.
        QCOMPARE(listed(t->db(), {from, to, QStringLiteral("x'y"), -999, QStringLiteral("' OR '1'='1"), -999}).size(), 0);
        // Staff 001, number L2 and WeChat together find the unpaid L2.
        QCOMPARE(listed(t->db(), {from, to, QStringLiteral("001"), -999, QStringLiteral("L2"), PlatformWxpay}).size(), 1);
        // Neither record is on Alipay.
        QCOMPARE(listed(t->db(), {from, to, {}, -999, {}, PlatformAlipay}).size(), 0);
    }

    // The orders asked about again: this workstation's unpaid payments and
    // requested refunds of every platform, within their lifetime, until
    // refused for good; another workstation's, paid ones, refused ones and
    // those past their lifetime are not.
    void unknownOrders()
    {
        QVERIFY(BL_HV_AlipayInfo(t->db(), step(QStringLiteral("UOLD"), DealPreOrdered, yuan("1"))).ok());
        // UOLD is backdated two days on the server clock, which is still within the default
        // lifetime.
        exec(t->db(), QStringLiteral("UPDATE BL_TBL_AlipayInfo SET CreateDatetime = ? WHERE DealPayNO = 'UOLD'"),
             {dateTimeParam(serverNow(t->db()).addDays(-2))});
        QVERIFY(BL_HV_AlipayInfo(t->db(), step(QStringLiteral("UEXPIRED"), DealPreOrdered, yuan("1"))).ok());
        // UEXPIRED is backdated to one minute past the default lifetime.
        exec(t->db(), QStringLiteral("UPDATE BL_TBL_AlipayInfo SET CreateDatetime = ? WHERE DealPayNO = 'UEXPIRED'"),
             {dateTimeParam(serverNow(t->db()).addSecs(-3600 * kDefaultOrderLifetimeHours - 60))});
        QVERIFY(BL_HV_AlipayInfo(t->db(), step(QStringLiteral("UALI"), DealRequested, yuan("2"), PlatformAlipay)).ok());
        AlipayInfoInput elsewhere = step(QStringLiteral("UOTHER"), DealRequested, yuan("3"));
        elsewhere.ipAddress = QStringLiteral("10.0.0.6");
        QVERIFY(BL_HV_AlipayInfo(t->db(), elsewhere).ok());
        QVERIFY(BL_HV_AlipayInfo(t->db(), step(QStringLiteral("UREFUSED"), DealRequested, yuan("4"))).ok());
        // A failed barcode payment on this unpaid order refuses it, so it drops out of the round.
        MarkBarcodePayFailed(t->db(), QStringLiteral("UREFUSED"));
        const int paid = paidOrder(t->db(), QStringLiteral("UPAID"), yuan("5"));
        AlipayInfoInput refund = step(QStringLiteral("UREFUND"), DealRefundRequested, yuan("5"));
        refund.sourceAlipayInfoId = paid;
        QVERIFY(BL_HV_AlipayInfo(t->db(), refund).ok());

        // Only three orders come back, in this order. UEXPIRED is past its lifetime, UOTHER
        // belongs to another workstation, UREFUSED was refused and UPAID is paid.
        const ProcResult unknown = UnknownAlipayInfo(t->db(), kIp);
        QVERIFY(unknown.ok());
        QStringList numbers;
        for (const QSqlRecord &row : unknown.rows)
            numbers << row.value(QStringLiteral("DealPayNO")).toString();
        QCOMPARE(numbers, (QStringList{QStringLiteral("UOLD"), QStringLiteral("UALI"), QStringLiteral("UREFUND")}));
        // A refund is confirmed with what its first request sent.
        QCOMPARE(unknown.rows[2].value(QStringLiteral("oldDealPayNO")).toString(), QStringLiteral("UPAID"));
        QCOMPARE(Fixed2::fromVariant(unknown.rows[2].value(QStringLiteral("oldDealPayMoney"))), yuan("5"));

        // IsAlipayOutcomeUnknown does not filter by workstation or lifetime: UOTHER counts here,
        // and UEXPIRED counts below.
        for (const char *no : {"UOLD", "UOTHER", "UREFUND"})
            QVERIFY(IsAlipayOutcomeUnknown(t->db(), QLatin1String(no)));
        for (const char *no : {"UREFUSED", "UPAID", "NONE"})
            QVERIFY(!IsAlipayOutcomeUnknown(t->db(), QLatin1String(no)));
        // A final refusal ends the asking; a paid order is never marked.
        MarkAlipayRefused(t->db(), QStringLiteral("UREFUND"));
        MarkAlipayRefused(t->db(), QStringLiteral("UPAID"));
        QVERIFY(!IsAlipayOutcomeUnknown(t->db(), QStringLiteral("UREFUND")));
        QCOMPARE(scalar(t->db(), QStringLiteral("SELECT Refused FROM BL_TBL_AlipayInfo WHERE DealPayNO = 'UPAID'")).toInt(), 0);
        // Only UOLD and UALI are left to ask about.
        QCOMPARE(UnknownAlipayInfo(t->db(), kIp).rows.size(), 2);
        // The refused refund took no money: the order is free for a sale again.
        QVERIFY(MarkAlipayInfoUsed(t->db(), paid, yuan("5")).ok());

        // Still unpaid past its lifetime: closed for good; within it, or paid, not.
        QVERIFY(IsAlipayOutcomeUnknown(t->db(), QStringLiteral("UEXPIRED")));
        // Only UEXPIRED is both unpaid and past the lifetime, so it alone is closed. UOLD stays
        // open and UPAID is not marked.
        for (const char *no : {"UEXPIRED", "UOLD", "UPAID"})
            MarkAlipayUnpaidExpired(t->db(), QLatin1String(no), kDefaultOrderLifetimeHours);
        QVERIFY(!IsAlipayOutcomeUnknown(t->db(), QStringLiteral("UEXPIRED")));
        QVERIFY(IsAlipayOutcomeUnknown(t->db(), QStringLiteral("UOLD")));
        QCOMPARE(scalar(t->db(), QStringLiteral("SELECT Refused FROM BL_TBL_AlipayInfo WHERE DealPayNO = 'UPAID'")).toInt(), 0);
        // A shorter lifetime leaves the two-day-old order out of the round.
        QCOMPARE(UnknownAlipayInfo(t->db(), kIp, 24).rows.size(), 1);
    }

    // Direct updates: print flag, the printAlipay upsert, the failure remark
    // only on an unpaid order, the bill's isQb.
    void directUpdates()
    {
        const int paid = paidOrder(t->db(), QStringLiteral("D1"), yuan("1"));
        // The flag is 0 before any print and 1 after it is set. An id with no record reads -1.
        QCOMPARE(AlipayPrintFlag(t->db(), paid), 0);
        SetAlipayPrintFlag(t->db(), paid, 1);
        QCOMPARE(AlipayPrintFlag(t->db(), paid), 1);
        QCOMPARE(AlipayPrintFlag(t->db(), 999), -1);
        SetPrintAlipay(t->db(), kIp);
        SetPrintAlipay(t->db(), kIp);
        // Setting it twice for kIp leaves one operator-status row with value 1, so the second call
        // updates instead of inserting.
        QCOMPARE(scalar(t->db(), QStringLiteral("SELECT COUNT(*) FROM BL_TBL_OperatorStatus WHERE InfoValue = '1'")).toInt(), 1);
        // D1 is paid, so the failure remark is not written and stays NULL.
        MarkBarcodePayFailed(t->db(), QStringLiteral("D1"));
        QVERIFY(scalar(t->db(), QStringLiteral("SELECT remark FROM BL_TBL_AlipayInfo")).isNull());
        exec(t->db(), QStringLiteral("INSERT INTO BL_TBL_CheckOut (RoomID, isQb) VALUES ('R1', 3)"));
        // The inserted bill is the first, so id 1 reads its isQb of 3, while id 2 finds no bill.
        QCOMPARE(CheckOutIsQb(t->db(), 1).value_or(-1), 3);
        QVERIFY(!CheckOutIsQb(t->db(), 2));
    }

    // Eight workstations at once on one paid order and one counter.
    void concurrentWorkstations()
    {
        if (!t->isPostgres())
            QSKIP("several connections at once: PostgreSQL only");
        const int order = paidOrder(t->db(), QStringLiteral("C1"), yuan("10"));
        // C2 is left requested so the workstations race to confirm it. C3 is paid so they race to
        // use it.
        const int confirm = idOf(BL_HV_AlipayInfo(t->db(), step(QStringLiteral("C2"), DealRequested, yuan("5"))));
        const int use = paidOrder(t->db(), QStringLiteral("C3"), yuan("5"));
        std::atomic<int> refunds = 0, confirmations = 0, uses = 0;
        QMutex numbersLock;
        QStringList numbers;
        const QStringList failures = test::runWorkstations(*t, 8, QStringLiteral("10.1.0."), [&](const test::Workstation &w) {
            // Each workstation asks for a refund of 3 from the paid 10 under its own number. Only
            // three such refunds fit (9 in all), and the rest must be refused with ErrorCode 1.
            AlipayInfoInput r = step(QStringLiteral("CR%1").arg(w.index), DealRefundRequested, yuan("3"));
            r.sourceAlipayInfoId = order;
            const ProcResult refund = BL_HV_AlipayInfo(w.db, r);
            if (refund.ok())
                ++refunds;
            else if (refund.ErrorCode != 1)
                w.fail(refund.logText());
            // All eight confirm C2. Every confirmation must succeed, but only one may report a
            // change.
            const ProcResult paid = BL_HV_AlipayInfo(w.db, step(QStringLiteral("C2"), DealPaid, yuan("5")));
            if (!paid.ok())
                w.fail(paid.logText());
            else if (changed(paid))
                ++confirmations;
            // One use of C3 succeeds, and the others must be refused with ErrorCode 1.
            const ProcResult used = runProcedure(w.db, [&] { return MarkAlipayInfoUsed(w.db, use, yuan("5")); });
            if (used.ok())
                ++uses;
            else if (used.ErrorCode != 1)
                w.fail(used.logText());
            // Five numbers per workstation make 40, gathered under the mutex and then checked for
            // duplicates.
            for (int k = 0; k < 5; ++k) {
                const ProcResult no = BL_HV_AlipayInfoNO(w.db, w.ip, 1);
                if (!no.ok())
                    w.fail(no.logText());
                QMutexLocker lock(&numbersLock);
                numbers << no.outputs.value(QStringLiteral("DealPayNO")).toString();
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QCOMPARE(refunds.load(), 3);
        // Refund rows are negative, so negating their sum gives the 9 refunded.
        QCOMPARE(-Fixed2::fromVariant(scalar(t->db(), QStringLiteral("SELECT SUM(DealPayMoney) FROM BL_TBL_AlipayInfo "
                                                                      "WHERE RefundOfID = ?"), {order})),
                 yuan("9"));
        QCOMPARE(confirmations.load(), 1);
        QCOMPARE(status(t->db(), confirm), int(PayPaidUnused));
        QCOMPARE(uses.load(), 1);
        QCOMPARE(numbers.size(), 40);
        QCOMPARE(QSet<QString>(numbers.begin(), numbers.end()).size(), 40);
    }

    // A sale that reaches the order while a refund request holds it (and the
    // other way round) reads what the first one left: never both.
    void aMoneyStepWaitingOnTheOrderSeesWhatTheFirstLeft_data()
    {
        QTest::addColumn<bool>("refundFirst");
        QTest::newRow("refund holds the order, sale waits") << true;
        QTest::newRow("sale holds the order, refund waits") << false;
    }
    void aMoneyStepWaitingOnTheOrderSeesWhatTheFirstLeft()
    {
        if (!t->isPostgres())
            QSKIP("several connections at once: PostgreSQL only");
        QFETCH(bool, refundFirst);
        const int order = paidOrder(t->db(), QStringLiteral("W1"), yuan("25.5"));
        // The latch lets the second workstation move on only after the first has taken its step,
        // and before that step commits.
        std::latch holding(1);
        ProcResult first, second;
        const QStringList failures = test::runWorkstations(*t, 2, QStringLiteral("10.2.0."), [&](const test::Workstation &w) {
            auto refund = [&] {
                AlipayInfoInput r = step(QStringLiteral("WR%1").arg(w.index), DealRefundRequested, yuan("25.5"));
                r.sourceAlipayInfoId = order;
                return BL_HV_AlipayInfo(w.db, r);
            };
            auto sale = [&] { return MarkAlipayInfoUsed(w.db, order, yuan("25.5")); };
            if (w.index == 0) {
                // Holds the order's lock a while after its step, so that the
                // other one is already waiting for it when it commits.
                first = runProcedure(w.db, [&] {
                    ProcResult r = refundFirst ? refund() : sale();
                    holding.count_down();
                    QThread::msleep(400);
                    return r;
                });
            } else {
                holding.wait();
                // The extra 100 ms lets the second step reach the held order while the first is
                // still sleeping.
                QThread::msleep(100);
                second = runProcedure(w.db, [&] { return refundFirst ? sale() : refund(); });
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QVERIFY2(first.ok(), qPrintable(first.logText()));
        // The second step sees what the first one committed and is refused with ErrorCode 1.
        QCOMPARE(second.ErrorCode, 1);
        // A sale that waited on a refund request gets the first message; a refund that waited on a
        // sale gets the second.
        QCOMPARE(second.ErrorMessage, refundFirst ? QStringLiteral("该支付单已申请退单，不能再使用")
                                                  : QStringLiteral("只有已付款未使用的帐单才能退单"));
        // A refund request leaves the order paid-unused, while a sale leaves it used.
        QCOMPARE(status(t->db(), order), refundFirst ? int(PayPaidUnused) : int(PayUsed));
    }

    // What an asker reads of an order before it asks the platform about it
    // or writes it off waits for a confirmation that another workstation is
    // writing, and sees it: the order is not asked about or written off again.
    void theStateReadWaitsForAConfirmationUnderWay()
    {
        QVERIFY(BL_HV_AlipayInfo(t->db(), step(QStringLiteral("L1"), DealRequested, yuan("8"))).ok());
        std::latch holding(1);
        // Only the reading workstation fills this, and it stays empty if the read throws.
        std::optional<AlipayRecordState> seen;
        const QStringList failures = test::runWorkstations(*t, 2, QStringLiteral("10.4.0."), [&](const test::Workstation &w) {
            if (w.index == 0) {
                // Confirms the order and holds its transaction open a while,
                // so that the other one is already reading when it commits.
                const ProcResult r = runProcedure(w.db, [&] {
                    ProcResult paid = BL_HV_AlipayInfo(w.db, step(QStringLiteral("L1"), DealPaid, yuan("8")));
                    holding.count_down();
                    QThread::msleep(400);
                    return paid;
                });
                if (!r.ok())
                    w.fail(r.logText());
                return;
            }
            holding.wait();
            QThread::msleep(100);
            try {
                // AlipayOrderStateOf throws SqlFailure on a database error, and the test catches
                // it and reports it as a failure.
                seen = AlipayOrderStateOf(w.db, QStringLiteral("L1"));
            } catch (const SqlFailure &f) {
                w.fail(f.databaseError());
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QVERIFY(seen.has_value());
        // The reader sees the committed paid status, so outcomeUnknown() is false.
        QCOMPARE(seen->payStatus, int(PayPaidUnused));
        QVERIFY(!seen->outcomeUnknown());
        // A number with no record gives an empty optional.
        QVERIFY(!AlipayOrderStateOf(t->db(), QStringLiteral("NONE")).has_value());
    }

    // Eight workstations race refunds of the whole amount and sales on one
    // paid order at a time: exactly one of them goes through.
    void eightStationsOnOneOrder_data()
    {
        QTest::addColumn<QString>("mix");   // what station n does: mix[n % size]
        QTest::newRow("refund versus sale") << QStringLiteral("RS");
        QTest::newRow("refund versus refund") << QStringLiteral("R");
        QTest::newRow("sale versus sale") << QStringLiteral("S");
    }
    void eightStationsOnOneOrder()
    {
        if (!t->isPostgres())
            QSKIP("several connections at once: PostgreSQL only");
        QFETCH(QString, mix);
        for (int round = 0; round < 5; ++round) {
            const int order = paidOrder(t->db(), QStringLiteral("E%1").arg(round), yuan("50"));
            // All eight stations wait on this latch so that their steps start together.
            std::latch start(8);
            std::atomic<int> refunds = 0, sales = 0;
            const QStringList failures = test::runWorkstations(*t, 8, QStringLiteral("10.3.0."), [&](const test::Workstation &w) {
                // Station n takes letter mix[n % size]. With RS, even stations refund and odd
                // stations sell.
                const bool refund = mix.at(w.index % mix.size()) == u'R';
                start.arrive_and_wait();
                ProcResult r;
                if (refund) {
                    // Refund numbers carry the round and the station, so no two refunds collide.
                    AlipayInfoInput in = step(QStringLiteral("E%1R%2").arg(round).arg(w.index), DealRefundRequested, yuan("50"));
                    in.sourceAlipayInfoId = order;
                    r = BL_HV_AlipayInfo(w.db, in);
                } else {
                    r = runProcedure(w.db, [&] { return MarkAlipayInfoUsed(w.db, order, yuan("50")); });
                }
                if (r.ok())
                    ++(refund ? refunds : sales);
                else if (r.ErrorCode != 1)
                    w.fail(r.logText());
            });
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
            // Exactly one step wins each round, and the number of refund rows matches the refund
            // wins.
            QCOMPARE(refunds.load() + sales.load(), 1);
            const int refundRows = scalar(t->db(), QStringLiteral("SELECT COUNT(*) FROM BL_TBL_AlipayInfo WHERE RefundOfID = ?"),
                                          {order})
                                       .toInt();
            QCOMPARE(refundRows, refunds.load());
            // The order ends used after a winning sale, and paid-unused after a winning refund
            // request.
            QCOMPARE(status(t->db(), order), sales.load() == 1 ? int(PayUsed) : int(PayPaidUnused));
        }
    }

private:
    // Created in init() and destroyed in cleanup(), so each test function has its own database.
    std::unique_ptr<test::TestDatabase> t;
};

QTEST_GUILESS_MAIN(TstAlipayInfo)
#include "tst_alipay_info.moc"

/*
 * Tests the checks the payment dialog makes before recording or sending anything, with no database
 * or gateway involved. They cover the entry check's messages in their order, the app-brand code
 * parsers and the mapping to a refund checkout type. Each slot is table-driven or a short run of
 * direct comparisons.
 */
#include "rooms/payments/NetPayChecks.h"
#include "rooms/payments/NetPayRecords.h"

#include <QtTest>

using namespace dc;
using namespace dc::rooms;

// What the payment dialog refuses before anything is recorded or sent.
class TstNetPayChecks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows show the check order: an empty order number comes before the code and amount. The
    // code message depends on the platform, and platform 9 gets the Alipay wording. A
    // 10240-character code is refused by length, then the amount is checked, and 0.01 passes.
    void entryChecksInOrder_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<QString>("orderNo");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::newRow("no order number first") << kWxpay << "" << "" << "0" << "订单号不能为空";
        QTest::newRow("wx code") << kWxpay << "N1" << " " << "5" << "微信授权码不能为空";
        QTest::newRow("app-brand code") << kQbpay << "N1" << "" << "5" << "二维码信息不能为空";
        QTest::newRow("other platform is alipay") << 9 << "N1" << "" << "5" << "买家动态ID不能为空";
        QTest::newRow("a 10 kB scan is refused whole") << kAlipay << "N1" << QString(10240, QLatin1Char('7')) << "5"
                                                      << "扫描的付款码过长，请重新扫描！";
        QTest::newRow("zero") << kAlipay << "N1" << "2888" << "0" << "支付金额不能小于0";
        QTest::newRow("zero on app-brand too") << kQbpay << "N1" << "2888" << "0" << "支付金额不能小于0";
        QTest::newRow("passes") << kAlipay << "N1" << "2888" << "0.01" << "";
    }
    void entryChecksInOrder()
    {
        QFETCH(int, platform);
        QFETCH(QString, orderNo);
        QFETCH(QString, code);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        // The shop name and the final true are fixed; an empty expected message means no fault was
        // returned.
        const auto fault = CheckPayEntry(platform, orderNo, QStringLiteral("店"), code, Fixed2::parse(amount), true);
        QCOMPARE(fault ? fault->message : QString(), message);
    }

    // Each code is checked both as an account code and as a paid code. For example,
    // 00000012345678901 gives pay id 12345 from the ten characters after the first and valid code
    // 678901 from the last six.
    void appBrandCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("accountMessage");
        QTest::addColumn<QString>("paidMessage");
        QTest::addColumn<QString>("payId");
        QTest::addColumn<QString>("validCode");
        const QString wrong = QStringLiteral("二维码错误，请确认！");
        QTest::newRow("paid code 12345/678901") << "00000012345678901" << "该二维码不是用户帐户二维码，请确认！" << ""
                                                << "12345" << "678901";
        QTest::newRow("16 characters") << "0000001234567890" << "该二维码不是用户帐户二维码，请确认！" << wrong << ""
                                       << "";
        QTest::newRow("account code") << "12345678901" << "" << wrong << "" << "";
        QTest::newRow("account code as paid code") << "10000012345678901" << ""
                                                   << "该二维码不是Q贝支付完成后生成的二维码，请确认！" << "" << "";
        QTest::newRow("pay id not a number") << "00000A12345678901" << "该二维码不是用户帐户二维码，请确认！" << wrong
                                             << "" << "";
        QTest::newRow("pay id beyond an integer") << "09999999999678901" << "该二维码不是用户帐户二维码，请确认！"
                                                  << wrong << "" << "";
        QTest::newRow("account code beginning with 2") << "22345678901" << "该二维码不是用户帐户二维码，请确认！" << wrong
                                                       << "" << "";
    }
    void appBrandCodes()
    {
        QFETCH(QString, code);
        QFETCH(QString, accountMessage);
        QFETCH(QString, paidMessage);
        QFETCH(QString, payId);
        QFETCH(QString, validCode);
        QCOMPARE(CheckQbAccountCode(code), accountMessage);
        QString message;
        const auto paid = ParseQbPaidCode(code, &message);
        QCOMPARE(message, paidMessage);
        QCOMPARE(paid ? paid->payId : QString(), payId);
        QCOMPARE(paid ? paid->validCode : QString(), validCode);
    }

    // With a first argument of 1 the result is 4 whatever the second. With 0, a second argument of
    // 3 gives 2 and 4 gives 3, while 0, 9 or none gives 0.
    void refundCheckOutTypes()
    {
        QCOMPARE(RefundCheckOutType(1, std::nullopt), 4);
        QCOMPARE(RefundCheckOutType(0, 0), 0);
        QCOMPARE(RefundCheckOutType(0, 3), 2);
        QCOMPARE(RefundCheckOutType(0, 4), 3);
        QCOMPARE(RefundCheckOutType(0, 9), 0);
        QCOMPARE(RefundCheckOutType(0, std::nullopt), 0);
    }
};

// These checks need no widgets, so a GUI-less main is enough.
QTEST_GUILESS_MAIN(TstNetPayChecks)
#include "tst_netpay_checks.moc"

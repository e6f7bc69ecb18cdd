/*
 * Drives DemoGateway::answer directly, with no network, through call(), which signs each request
 * the way a client would and checks the answer's signature before returning its JSON. Each test
 * gets a fresh gateway with a single merchant and a clock that reads a fixed start plus `seconds`.
 * A test moves time forward by adding to `seconds` instead of waiting. The assertions look only at
 * errcode, final_refusal and echoed fields. refunds runs once per row of refunds_data, one row for
 * the WeChat paths and one for the Alipay paths.
 */
#include "DemoGateway.h"

#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QtTest>

namespace {

const QString kMerchant = QStringLiteral("M1");
const QString kKey = QStringLiteral("key-1");

// HMAC-SHA256 in lowercase hex over the three parts joined by newlines. call() uses it to sign
// each request over path, nonce and body, and again with "answer" as the first part to check what
// comes back.
QByteArray hmac(const QString &key, const QByteArray &first, const QByteArray &nonce, const QByteArray &body)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, key.toUtf8());
    mac.addData(first + '\n' + nonce + '\n' + body);
    return mac.result().toHex();
}

} // namespace

// The demo's stand-in gateway keeps the wire contract where the demo does
// not go on its own: signatures, the numbers echoed, one payment per order,
// refunds checked against the paid order and re-sent refunds.
class TstPaymentGatewayStandin : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoGateway> gateway;
    // Seconds added to the clock's start time; init() sets it back to 0 before each test.
    qint64 seconds = 0;

    // Signs with `key`, which defaults to the merchant's real key, so passing any other key makes
    // a request the gateway has to refuse.
    QJsonObject call(const QByteArray &path, const QJsonObject &in, const QString &key = kKey)
    {
        const QByteArray body = QJsonDocument(in).toJson(QJsonDocument::Compact);
        // A fresh random nonce for every call, written in hex. The answer must be signed over this
        // same nonce, so an answer made for another request fails the check below.
        const QByteArray nonce = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        const DemoGateway::Answer a = gateway->answer(path, kMerchant.toUtf8(), nonce, hmac(key, path, nonce, body), body);
        // Every answer is signed with the merchant's key over the request's nonce.
        if (a.signature != hmac(kKey, "answer", nonce, a.body))
            return {{QStringLiteral("badly signed"), true}};
        // Only an answer whose signature checks out is parsed. A badly signed one comes back as a
        // single-key marker object, for which errcode() reads -1 and refusedForGood() reads false.
        return QJsonDocument::fromJson(a.body).object();
    }
    // -1 when the answer carries no errcode, as with the badly-signed marker.
    static int errcode(const QJsonObject &o) { return o.value(QStringLiteral("errcode")).toInt(-1); }
    // An answer without final_refusal counts as not refused for good.
    static bool refusedForGood(const QJsonObject &o) { return o.value(QStringLiteral("final_refusal")).toBool(); }

private Q_SLOTS:
    void init()
    {
        seconds = 0;
        // The gateway is rebuilt here, so no order or refund carries over from one test to the
        // next.
        gateway = std::make_unique<DemoGateway>(QHash<QString, QString>{{kMerchant, kKey}});
        const QDateTime start = QDateTime::currentDateTimeUtc();
        // The lambda reads `seconds` through `this` each time the clock is asked, so a later
        // `seconds +=` in a test moves the gateway's time.
        gateway->setClock([this, start] { return start.addSecs(seconds); });
    }

    void requestSignedWithAnotherKeyIsRefused()
    {
        const QJsonObject a = call("/pay/orderquery", {{QStringLiteral("out_trade_no"), QStringLiteral("X1")}},
                                   QStringLiteral("other key"));
        QCOMPARE(errcode(a), 4001);
        QVERIFY(!refusedForGood(a));
        QCOMPARE(a.value(QStringLiteral("out_trade_no")).toString(), QStringLiteral("X1"));
    }

    // A barcode payment is being paid until its seconds are up; asked again
    // under the same number it is the same payment.
    void barcodePaymentIsPaidAfterAFewSeconds()
    {
        const QJsonObject pay{{QStringLiteral("out_trade_no"), QStringLiteral("B1")},
                              {QStringLiteral("total_fee"), QStringLiteral("2550")},
                              {QStringLiteral("auth_code"), QStringLiteral("134567890123456789")}};
        const QJsonObject first = call("/pay/micropay", pay);
        // The first micropay answers with a non-zero errcode that is not final, because the
        // payment is still under way.
        QVERIFY(errcode(first) != 0 && !refusedForGood(first));
        const QJsonObject query{{QStringLiteral("out_trade_no"), QStringLiteral("B1")}};
        QCOMPARE(call("/pay/orderquery", query).value(QStringLiteral("trade_state")).toString(), QStringLiteral("USERPAYING"));
        // Advancing exactly kBarcodeSeconds is enough for the query to report SUCCESS.
        seconds += DemoGateway::kBarcodeSeconds;
        QCOMPARE(call("/pay/orderquery", query).value(QStringLiteral("trade_state")).toString(), QStringLiteral("SUCCESS"));
        // The same micropay sent again after success answers 0 and does not start a second
        // payment.
        QCOMPARE(errcode(call("/pay/micropay", pay)), 0);
        // An order never asked for is unknown, not refused for good.
        const QJsonObject unknown = call("/pay/orderquery", {{QStringLiteral("out_trade_no"), QStringLiteral("NONE")}});
        QVERIFY(errcode(unknown) != 0 && !refusedForGood(unknown));
    }

    // WeChat amounts are written as whole numbers in text, Alipay amounts as text with two
    // decimals. In both rows the refund plus tooMuch exceeds the order: 1800 + 1 > 1800, and 12.00
    // + 6.01 = 18.01 > 18.00.
    void refunds_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QJsonObject>("order");
        QTest::addColumn<QJsonObject>("refund");
        QTest::addColumn<QJsonObject>("tooMuch");
        QTest::newRow("wechat") << QByteArray("/secapi/pay/refund")
                                << QJsonObject{{QStringLiteral("total_fee"), QStringLiteral("1800")}}
                                << QJsonObject{{QStringLiteral("out_refund_no"), QStringLiteral("R1")},
                                               {QStringLiteral("total_fee"), QStringLiteral("1800")},
                                               {QStringLiteral("refund_fee"), QStringLiteral("1800")}}
                                << QJsonObject{{QStringLiteral("out_refund_no"), QStringLiteral("R2")},
                                               {QStringLiteral("total_fee"), QStringLiteral("1800")},
                                               {QStringLiteral("refund_fee"), QStringLiteral("1")}};
        QTest::newRow("alipay") << QByteArray("/alipay/trade/refund")
                                << QJsonObject{{QStringLiteral("total_amount"), QStringLiteral("18.00")}}
                                << QJsonObject{{QStringLiteral("out_request_no"), QStringLiteral("R1")},
                                               {QStringLiteral("refund_amount"), QStringLiteral("12.00")}}
                                << QJsonObject{{QStringLiteral("out_request_no"), QStringLiteral("R2")},
                                               {QStringLiteral("refund_amount"), QStringLiteral("6.01")}};
    }
    // A refund of a paid order is accepted once per refund number; the same
    // number with other fields, or more than was paid, is refused for good.
    void refunds()
    {
        QFETCH(QByteArray, path);
        QFETCH(QJsonObject, order);
        QFETCH(QJsonObject, refund);
        QFETCH(QJsonObject, tooMuch);
        // The path prefix picks the channel, which decides the pre-order path, the field that
        // carries the code and the field that carries the refund number.
        const bool wx = path.startsWith("/secapi");
        order.insert(QStringLiteral("out_trade_no"), QStringLiteral("Q1"));
        refund.insert(QStringLiteral("out_trade_no"), QStringLiteral("Q1"));
        tooMuch.insert(QStringLiteral("out_trade_no"), QStringLiteral("Q1"));
        const QByteArray preOrder = wx ? "/pay/unifiedorder" : "/alipay/trade/precreate";
        QVERIFY(refusedForGood(call(path, refund)));   // not paid yet
        const QJsonObject code = call(preOrder, order);
        QCOMPARE(errcode(code), 0);
        QVERIFY(!code.value(wx ? QStringLiteral("code_url") : QStringLiteral("qr_code")).toString().isEmpty());
        seconds += DemoGateway::kQrSeconds;
        QCOMPARE(errcode(call(path, refund)), 0);
        QCOMPARE(errcode(call(path, refund)), 0);   // sent again: the same refund
        QJsonObject changed = refund;
        // Adding one field under the same refund number is enough for the request to be refused
        // for good.
        changed.insert(QStringLiteral("mch_id"), QStringLiteral("M1"));
        QVERIFY(refusedForGood(call(path, changed)));
        const QJsonObject over = call(path, tooMuch);
        QVERIFY(refusedForGood(over));
        // Even the refused refund echoes its own refund number, R2.
        QCOMPARE(over.value(wx ? QStringLiteral("out_refund_no") : QStringLiteral("out_request_no")).toString(),
                 QStringLiteral("R2"));
    }
};

QTEST_MAIN(TstPaymentGatewayStandin)
#include "tst_payment_gateway_standin.moc"

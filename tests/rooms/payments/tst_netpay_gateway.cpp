/*
 * Tests the HTTP payment client against a loopback test gateway: it checks signing of requests and
 * answers, how exact amounts are written, which gateway faults end a call and with what result,
 * and which addresses the client will contact. It also covers how the client holds up against a
 * hostile local peer that drips, floods or redirects, and how the time-out and order-lifetime
 * settings are read. Each test gets a fresh server and client from init(). Every asynchronous call
 * goes through wait(), which also fails the test unless the completion fires exactly once.
 */
#include "rooms/payments/HttpNetPayGateway.h"
#include "rooms/payments/MemberServiceRequests.h"
#include "rooms/payments/RoomsPaymentService.h"
#include "support/LoopbackGateway.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QElapsedTimer>
#include <QtTest>

#include <optional>
#include <tuple>

using namespace dc;
using namespace dc::rooms;
using Script = test::LoopbackGateway::Script;

namespace {

// Keys shared by the loopback server and the channel settings, so the signatures match on both
// sides; a row that swaps in another key makes them differ.
const QString kWxKey = QStringLiteral("wx-key-0123456789");
const QString kQbKey = QStringLiteral("qb-key-9876543210");

} // namespace

// The payment client against the loopback gateway: signatures both ways,
// what counts as an answer, and the addresses it talks to.
class TstNetPayGateway : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test, so scripts, queued replies and recorded requests never carry over
    // from one test to the next.
    void init()
    {
        server.reset(new test::LoopbackGateway);
        QVERIFY(server->start());
        server->setKey(QStringLiteral("wx1"), kWxKey);
        server->setKey(QStringLiteral("qb"), kQbKey);
        // Both channels point at the same loopback server but sign with their own account and key,
        // matching what setKey registered above.
        wx = TAlipay_Set{};
        wx.Gateway = server->url();
        wx.AccountNo = QStringLiteral("wx1");
        wx.Password = kWxKey;
        qb = TAlipay_Set{};
        qb.Gateway = server->url();
        qb.AccountNo = QStringLiteral("qb");
        qb.Password = kQbKey;
        // The AlipayConfig global also gets the wx channel, so it points at the loopback server as
        // well.
        AlipayConfig = wx;
        // The client is built with the qb channel and a 3000 ms deadline; hostilePeer's 3500 ms
        // bound depends on this value.
        client.reset(new HttpNetPayGateway(qb, std::chrono::milliseconds(3000)));
    }
    void cleanup()
    {
        // The client is released first, so it is gone before the server it talks to stops.
        client.reset();
        server.reset();
    }

    // A pre-order goes out signed, amounts exact (fen for WeChat, two
    // decimals otherwise), and the signed answer is believed.
    void signedRequestsAndAnswers()
    {
        // The body text holds a quote and doubled braces, so a body built by pasting text instead
        // of proper JSON encoding would break or change it; 12.34 must go out as the whole-number
        // string "1234".
        const PreOrderReply r = wait<PreOrderReply>([&](auto done) {
            client->wx_unifiedorder(this, wx, QStringLiteral("店'{{名"), QStringLiteral("NP1"), Fixed2::parse(QStringLiteral("12.34")),
                                    QStringLiteral("10.0.0.5"), done);
        });
        QVERIFY2(r.ok(), qPrintable(r.logText()));
        QCOMPARE(r.qrcode, QStringLiteral("https://qr.example/pay/1"));
        const auto sent = server->requests().last();
        QVERIFY(sent.signatureOk);
        const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
        QCOMPARE(body.value(QStringLiteral("total_fee")).toString(), QStringLiteral("1234"));
        QCOMPARE(body.value(QStringLiteral("body")).toString(), QStringLiteral("店'{{名"));

        // 12.3 must be written with two decimals, "12.30", never "12.3".
        const PreOrderReply a = wait<PreOrderReply>([&](auto done) {
            client->alipay_precreate(this, wx, QStringLiteral("NP2"), QStringLiteral("s"), Fixed2::parse(QStringLiteral("12.3")),
                                     QStringLiteral("10.0.0.5"), QStringLiteral("1"), done);
        });
        QVERIFY(a.ok());
        QCOMPARE(QJsonDocument::fromJson(server->requests().last().body).object().value(QStringLiteral("total_amount")).toString(),
                 QStringLiteral("12.30"));
    }

    // Whatever went wrong on the way, the call ends once with a result that
    // says what: never an answer that was not signed by the gateway, says
    // two things at once or speaks of another order. Only final_refusal
    // makes a refusal final. The operator is told the platform's words or
    // what went wrong on the way, never a code.
    void faultsOfAPayment_data()
    {
        QTest::addColumn<int>("script");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("errcode");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("text");
        // Two of the operator texts are shared by several rows, so each of those faults must
        // produce exactly the same wording.
        const QString badSignature = QStringLiteral("网络通信失败：支付网关的应答未通过签名校验");
        const QString malformed = QStringLiteral("网络通信失败：支付网关的应答无法识别");
        // Only this row, with the Refuse script, expects refused() to be true; errcodes from the
        // other answered rows leave it false.
        QTest::newRow("final refusal") << int(Script::Refuse) << kWxKey << int(GatewayAnswered) << 1001 << true
                                       << QStringLiteral("余额不足");
        QTest::newRow("system busy") << int(Script::ErrcodeThenPaid) << kWxKey << int(GatewayAnswered) << 2003 << false
                                     << QStringLiteral("系统繁忙");
        // The errcode arrives as a JSON string here but is still read as the same whole number as
        // in the row above.
        QTest::newRow("errcode as text") << int(Script::ErrcodeAsText) << kWxKey << int(GatewayAnswered) << 2003 << false
                                         << QStringLiteral("系统繁忙");
        // An errcode that is not a whole number, or that does not fit in 32 bits, makes the whole
        // answer malformed, with errcode left at 0.
        QTest::newRow("errcode no whole number") << int(Script::ErrcodeNotWhole) << kWxKey << int(GatewayMalformed) << 0
                                                 << false << malformed;
        QTest::newRow("errcode past 32 bits") << int(Script::ErrcodeTooWide) << kWxKey << int(GatewayMalformed) << 0
                                              << false << malformed;
        QTest::newRow("bad signature") << int(Script::BadSignature) << kWxKey << int(GatewayBadSignature) << 0 << false
                                       << badSignature;
        QTest::newRow("malformed") << int(Script::Malformed) << kWxKey << int(GatewayMalformed) << 0 << false << malformed;
        QTest::newRow("duplicate keys") << int(Script::DuplicateKeys) << kWxKey << int(GatewayMalformed) << 0 << false
                                        << malformed;
        QTest::newRow("another order number") << int(Script::OtherOrderNumber) << kWxKey << int(GatewayMalformed) << 0
                                              << false << malformed;
        QTest::newRow("time-out") << int(Script::TimeOutThenUnknown) << kWxKey << int(GatewayTimedOut) << 0 << false
                                  << QStringLiteral("网络通信失败：支付网关在规定时间内没有应答");
        QTest::newRow("dropped") << int(Script::ChargedThenDropped) << kWxKey << int(GatewayUnreachable) << 0 << false
                                 << QStringLiteral("网络通信失败：无法连接支付网关");
        // The server answers normally, but the client signs and checks with a different key, so
        // the check of the answer's signature fails.
        QTest::newRow("wrong key") << int(Script::Success) << QStringLiteral("other") << int(GatewayBadSignature) << 0
                                   << false << badSignature;
    }
    void faultsOfAPayment()
    {
        QFETCH(int, script);
        QFETCH(QString, key);
        QFETCH(int, result);
        QFETCH(int, errcode);
        QFETCH(bool, refused);
        QFETCH(QString, text);
        // The script applies only to order NP9, which is the order this call pays.
        server->script(QStringLiteral("NP9"), Script(script));
        TAlipay_Set channel = wx;
        // Only the key changes between rows; the gateway address and account stay those of wx.
        channel.Password = key;
        const BarcodePayReply r = wait<BarcodePayReply>([&](auto done) {
            client->wx_micropay(this, channel, QStringLiteral("s"), QStringLiteral("NP9"), Fixed2::fromWhole(5),
                                QStringLiteral("10.0.0.5"), QStringLiteral("134567890123456789"), done);
        });
        QCOMPARE(r.result, result);
        QCOMPARE(r.errcode, errcode);
        QCOMPARE(r.refused(), refused);
        // No row may count as a success, not even the ones where the gateway did answer.
        QVERIFY(!r.ok());
        QCOMPARE(r.operatorText(), text);
    }

    // A refund answer must name the refund number it was asked about.
    void refundAnswerAboutAnotherRefund()
    {
        // A payment is made first so that NP8 exists on the server before its refund is requested.
        const BarcodePayReply paid = wait<BarcodePayReply>([&](auto done) {
            client->wx_micropay(this, wx, QStringLiteral("s"), QStringLiteral("NP8"), Fixed2::fromWhole(5), {},
                                QStringLiteral("134567890123456789"), done);
        });
        QVERIFY(paid.ok());
        // From here the server answers about NP8 with a refund number other than NR8, so the
        // client must reject the answer as malformed.
        server->script(QStringLiteral("NP8"), Script::OtherRefundNumber);
        const RefundReply r = wait<RefundReply>([&](auto done) {
            client->wx_refund(this, wx, QStringLiteral("NP8"), QStringLiteral("NR8"), Fixed2::fromWhole(5),
                              Fixed2::fromWhole(5), done);
        });
        QCOMPARE(r.result, int(GatewayMalformed));
    }

    // Outputs longer than the library's buffers, and amounts with more than
    // two decimals, are malformed rather than cut or rounded.
    void outputsAreCheckedNotCut()
    {
        // 1023 characters is the longest QR code accepted; the 1024-character code below must fail
        // as malformed instead of being cut short.
        server->setQrCode(QString(1023, u'q'));
        const PreOrderReply fitting = wait<PreOrderReply>([&](auto done) {
            client->wx_unifiedorder(this, wx, QStringLiteral("s"), QStringLiteral("NP3"), Fixed2::fromWhole(1), {}, done);
        });
        QVERIFY(fitting.ok());
        QCOMPARE(fitting.qrcode.size(), 1023);
        server->setQrCode(QString(1024, u'q'));
        const PreOrderReply tooLong = wait<PreOrderReply>([&](auto done) {
            client->wx_unifiedorder(this, wx, QStringLiteral("s"), QStringLiteral("NP4"), Fixed2::fromWhole(1), {}, done);
        });
        QCOMPARE(tooLong.result, int(GatewayMalformed));
        // The QR code is set back to a short value so the pre-order below is not affected.
        server->setQrCode(QStringLiteral("q"));

        const PreOrderReply order = wait<PreOrderReply>([&](auto done) {
            client->qbpay_requestpaybarcode(this, qb, QStringLiteral("NP5"), Fixed2::fromWhole(1), QStringLiteral("s"),
                                            QStringLiteral("线上支付"), done);
        });
        QVERIFY(order.ok());
        // "8.80" is read exactly; "8.801" has a third decimal and "1e3" uses exponent form, and
        // each must give a malformed result instead of a rounded or converted amount.
        for (const auto &[paid, result] : {std::pair{"8.80", int(GatewayAnswered)}, std::pair{"8.801", int(GatewayMalformed)},
                                           std::pair{"1e3", int(GatewayMalformed)}}) {
            server->setQbPaidAmount(QString::fromLatin1(paid));
            const QbStatusReply s = wait<QbStatusReply>([&](auto done) { client->qbpay_getpaystatus(this, qb, order.payId, done); });
            QCOMPARE(s.result, result);
            // The paid amount is compared only when the answer was accepted; for the other rows it
            // carries no meaning.
            if (result == GatewayAnswered)
                QCOMPARE(s.paidAmount, Fixed2::parse(QStringLiteral("8.80")));
        }
    }

    // Plain HTTP only to the loopback address; nothing is sent elsewhere.
    void addressesItTalksTo()
    {
        // The cases are a non-loopback HTTP host, a loopback address under a scheme other than
        // HTTP, and an empty address; each must end with GatewayNotConfigured.
        for (const QString &gateway : {QStringLiteral("http://192.0.2.1/"), QStringLiteral("ftp://127.0.0.1/"), QString()}) {
            TAlipay_Set channel = wx;
            channel.Gateway = gateway;
            const OrderQueryReply r = wait<OrderQueryReply>(
                [&](auto done) { client->wx_orderquery(this, channel, QStringLiteral("NP1"), done); });
            QCOMPARE(r.result, int(GatewayNotConfigured));
        }
        // The loopback server saw no requests either, so none of the refused addresses caused a
        // connection.
        QVERIFY(server->requests().isEmpty());
    }

    // The buy-card activities: exactly the body, at the path; a gateway
    // that cannot be reached gives the network text and -1.
    void buyCardPresent()
    {
        // The custom reply must be passed on to the caller unchanged.
        server->setCustomReply(QStringLiteral("{\"activities\":[1]}"));
        QString error, reply;
        QCOMPARE(BuyCardPresent(*client, error, reply), 0);
        QCOMPARE(reply, QStringLiteral("{\"activities\":[1]}"));
        const auto sent = server->requests().last();
        QCOMPARE(sent.path, QStringLiteral("/Membersync/api/buy_card_present"));
        // The body is compared byte for byte, spacing included, and is signed like every other
        // request.
        QCOMPARE(sent.body, QByteArrayLiteral("{ \"grade_id\": -1 }"));
        QVERIFY(sent.signatureOk);

        QCOMPARE(GetNetpayQrCode(*client, QStringLiteral("8001")), QStringLiteral("https://qr.example/pay/1"));
        // An order number made only of spaces gives an empty string.
        QCOMPARE(GetNetpayQrCode(*client, QStringLiteral("  ")), QString());

        // With the server stopped, the next call cannot connect, so it returns -1 and an error
        // text that contains the numeric GatewayUnreachable result.
        server.reset();
        QCOMPARE(BuyCardPresent(*client, error, reply), -1);
        QCOMPARE(error, QStringLiteral("网络通信失败(ret=%1)").arg(int(GatewayUnreachable)));
    }

    // HTTPS refuses a gateway whose certificate is not trusted: nothing is
    // believed from a server that cannot prove who it is.
    void httpsChecksTheCertificate()
    {
        // The certificate and key come from the test data; the client has no reason to trust that
        // self-signed certificate.
        QFile certFile(QFINDTESTDATA("fixtures/selfsigned-cert.pem"));
        QFile keyFile(QFINDTESTDATA("fixtures/selfsigned-key.pem"));
        QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(certFile.readAll()));
        tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
        QSslServer https;
        https.setSslConfiguration(tls);
        // Port 0 lets the system pick a free port, read back through serverPort() below.
        QVERIFY(https.listen(QHostAddress::LocalHost, 0));
        TAlipay_Set channel = wx;
        channel.Gateway = QStringLiteral("https://127.0.0.1:%1/").arg(https.serverPort());
        const OrderQueryReply r =
            wait<OrderQueryReply>([&](auto done) { client->wx_orderquery(this, channel, QStringLiteral("NP1"), done); });
        // A failed certificate check counts as unreachable: nothing from that server is treated as
        // an answer.
        QCOMPARE(r.result, int(GatewayUnreachable));
    }

    // A hostile peer on the loopback address: the call ends by its deadline
    // whatever the peer does, a huge answer is refused without being read
    // whole, and only a 200 answer counts.
    void hostilePeer_data()
    {
        // Each row describes how the fake peer behaves once the first request bytes arrive.
        QTest::addColumn<QByteArray>("head");   // sent at once
        QTest::addColumn<int>("drip");          // then one byte per interval (ms); 0: none
        QTest::addColumn<qint64>("bulk");       // then this many bytes at once
        QTest::addColumn<int>("result");
        // 1000 bytes are promised but sent one every 400 ms, which would take 400 s, so only the
        // client's 3000 ms deadline can end the call.
        QTest::newRow("dripping answer") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n") << 400
                                         << qint64(0) << int(GatewayTimedOut);
        QTest::newRow("10 MB answer") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10485760\r\n\r\n") << 0
                                      << qint64(10485760) << int(GatewayMalformed);
        QTest::newRow("10 MB answer, no length") << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n") << 0
                                                 << qint64(10485760) << int(GatewayMalformed);
        // A redirect carrying a plausible body is not followed and not believed; any status other
        // than 200 gives GatewayHttpError.
        QTest::newRow("redirect") << QByteArray("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/\r\n"
                                                "Content-Length: 13\r\n\r\n{\"errcode\":0}")
                                  << 0 << qint64(0) << int(GatewayHttpError);
    }
    void hostilePeer()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, drip);
        QFETCH(qint64, bulk);
        QFETCH(int, result);
        QTcpServer peer;
        QVERIFY(peer.listen(QHostAddress::LocalHost, 0));
        QTimer dripper;
        // The peer's handlers capture the test's locals by reference; this works because wait()
        // returns before the function ends.
        connect(&peer, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *s = peer.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [&, s] {
                s->readAll();
                // The property makes sure the answer is written only once per socket, even if the
                // request arrives in several reads.
                if (s->property("answered").toBool())
                    return;
                s->setProperty("answered", true);
                s->write(head);
                if (bulk > 0)
                    s->write(QByteArray(bulk, 'x'));
                if (drip > 0) {
                    // The single dripper timer feeds the last answered socket; with the socket as
                    // context, the connection is dropped once the socket goes away.
                    connect(&dripper, &QTimer::timeout, s, [s] { s->write("x"); });
                    dripper.start(drip);
                }
            });
        });
        TAlipay_Set channel = wx;
        channel.Gateway = QStringLiteral("http://127.0.0.1:%1/").arg(peer.serverPort());
        QElapsedTimer clock;
        clock.start();
        const OrderQueryReply r =
            wait<OrderQueryReply>([&](auto done) { client->wx_orderquery(this, channel, QStringLiteral("NP1"), done); });
        QCOMPARE(r.result, result);
        // 3500 ms is the 3000 ms deadline plus 500 ms of slack, which covers every row, including
        // the dripping peer.
        QVERIFY2(clock.elapsed() < 3500, qPrintable(QString::number(clock.elapsed())));
    }

    // A 10 MB answer is refused while the process grows by less than 5 MB:
    // it is never read whole. The peer writes it in 64 kB pieces only as
    // its socket drains, so the test's own side holds little of it; the
    // peak is measured from just before the call.
    void tenMegabyteAnswerKeepsMemoryFlat_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::newRow("announced") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10485760\r\n\r\n");
        QTest::newRow("not announced") << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
    }
    void tenMegabyteAnswerKeepsMemoryFlat()
    {
        QFETCH(QByteArray, head);
        // 10 MiB, which is the same size the hostilePeer rows use.
        constexpr qint64 kAnswer = 10 * 1024 * 1024;
        // On Linux, writing "5" to clear_refs resets the peak resident size (VmHWM), so that the
        // peak measured later belongs to this call alone.
        QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
        if (!clearRefs.open(QIODevice::WriteOnly))
            QSKIP("the peak memory cannot be reset here");
        // The client's first call loads what every call needs.
        QVERIFY(wait<OrderQueryReply>([&](auto done) { client->wx_orderquery(this, wx, QStringLiteral("NP1"), done); })
                    .answered());

        QTcpServer peer;
        QVERIFY(peer.listen(QHostAddress::LocalHost, 0));
        // 64 kB pieces keep the peer's own buffer small, so the memory measured is mostly what the
        // client holds.
        const QByteArray piece(64 * 1024, 'x');
        qint64 offered = 0;
        connect(&peer, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *s = peer.nextPendingConnection();
            const auto feed = [&, s] {
                // A new piece is written only while less than one piece is waiting in the socket,
                // so the peer keeps up with the client's reading and never queues the whole
                // answer.
                while (offered < kAnswer && s->state() == QAbstractSocket::ConnectedState
                       && s->bytesToWrite() < piece.size()) {
                    s->write(piece);
                    offered += piece.size();
                }
            };
            // Each time written bytes drain, feed tops the socket up again; it also stops once the
            // socket has disconnected.
            connect(s, &QTcpSocket::bytesWritten, s, feed);
            // head and feed are captured by value, so this handler does not depend on the scope of
            // the connection lambda for them.
            connect(s, &QTcpSocket::readyRead, s, [s, head, feed] {
                s->readAll();
                if (s->property("answered").toBool())
                    return;
                s->setProperty("answered", true);
                s->write(head);
                feed();
            });
        });
        TAlipay_Set channel = wx;
        channel.Gateway = QStringLiteral("http://127.0.0.1:%1/").arg(peer.serverPort());
        // The peak is reset after the peer is set up, so only growth during the call is counted.
        clearRefs.write("5");
        clearRefs.close();
        const qint64 before = memoryKb("VmRSS");
        const OrderQueryReply r =
            wait<OrderQueryReply>([&](auto done) { client->wx_orderquery(this, channel, QStringLiteral("NP1"), done); });
        // VmHWM is the highest resident size since the reset, compared against VmRSS from just
        // before the call.
        const qint64 peak = memoryKb("VmHWM");
        QCOMPARE(r.result, int(GatewayMalformed));
        qInfo("process peak %lld kB above its size before the call; %lld kB offered by the peer", peak - before,
              offered / 1024);
        QVERIFY(before > 0 && peak > 0);
        // 5 * 1024 kB is 5 MB, half of the 10 MB answer, so reading the answer whole would fail
        // this check.
        QVERIFY2(peak - before < 5 * 1024, qPrintable(QString::number(peak - before)));
    }

    // The time-out (seconds) and order lifetime (hours) settings: whole
    // numbers above 0, else 30 and 72.
    void timeOutAndLifetimeSettings()
    {
        // The settings file does not exist yet, so both settings must come back as their defaults,
        // 30 and 72.
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("Oravel.ini"));
        QCOMPARE(netPayTimeOutSeconds(ini), 30);
        QCOMPARE(netPayOrderLifetimeHours(ini), 72);
        // Each row gives the text written for both keys and the values expected back: "7" is used
        // as it is; "0", "x" and "-5" are not whole numbers above 0, so they fall back to 30 and
        // 72.
        for (const auto &[text, seconds, hours] :
             {std::tuple{"7", 7, 7}, std::tuple{"0", 30, 72}, std::tuple{"x", 30, 72}, std::tuple{"-5", 30, 72}}) {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The file is rewritten for each row with CRLF line ends and both keys in the
            // netpayType section.
            f.write(QByteArrayLiteral("[netpayType]\r\npayType=1\r\nTimeOut=") + text + "\r\nOrderLifetimeHours=" + text
                    + "\r\n");
            f.close();
            QCOMPARE(netPayTimeOutSeconds(ini), seconds);
            QCOMPARE(netPayOrderLifetimeHours(ini), hours);
        }
    }

private:
    // A line of /proc/self/status in kB; 0 when it cannot be read.
    static qint64 memoryKb(const char *field)
    {
        // For example, "VmRSS:   12345 kB" gives the text after the colon, trimmed to "12345 kB";
        // its first space-separated word is 12345.
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith(QByteArray(field) + ':'))
                return line.mid(qstrlen(field) + 1).trimmed().split(' ').value(0).toLongLong();
        return 0;
    }

    // Starts an asynchronous call with a completion callback that stores the reply and counts how
    // often it runs, then spins the event loop until a reply arrives or 10 s pass.
    template <class Reply, class Call>
    Reply wait(Call call)
    {
        std::optional<Reply> got;
        int calls = 0;
        call([&](const Reply &r) {
            got = r;
            ++calls;
        });
        // The QTRY and QCOMPARE macros return from the function they are used in when they fail;
        // the lambda gives them a void function to leave, since wait itself must return a Reply.
        [&] {
            // The 10 s limit is longer than the client's 3000 ms deadline, so a call that is never
            // finished fails here and does not hang the test.
            QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 10000);
            QCOMPARE(calls, 1);
        }();
        // On failure the test is already marked failed, and a default-constructed Reply is
        // returned so the caller can go on safely.
        return got.value_or(Reply{});
    }

    // Rebuilt in init() and released in cleanup(), so each test begins with a fresh server and
    // client.
    std::unique_ptr<test::LoopbackGateway> server;
    std::unique_ptr<HttpNetPayGateway> client;
    // The two channel settings filled in by init(), which tests copy and change locally.
    TAlipay_Set wx, qb;
};

// Runs the tests without a GUI application object, since only networking and the event loop are
// needed.
QTEST_GUILESS_MAIN(TstNetPayGateway)
#include "tst_netpay_gateway.moc"

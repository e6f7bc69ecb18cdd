/*
 * Runs a loopback HTTP server that answers signed JSON requests in several payment dialects and
 * keeps its orders and refunds in memory. onConnection buffers each socket's bytes in m_pending
 * until a whole request has arrived. answer then checks the HMAC, handle dispatches to preOrder,
 * barcodePayment, query or refund, and answer signs the reply. An order counts as paid once the
 * injectable clock reaches its paidAt. Refunds are keyed by refund number, so a repeated refund
 * request never refunds twice.
 */
#include "DemoGateway.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// This is the largest body accepted. The raw buffer may exceed it by 8192 bytes of headers before
// the connection is dropped.
constexpr qsizetype kMaxRequest = 64 * 1024;

// Hex HMAC-SHA256 over three newline-joined parts. A request signs its raw path, and an answer
// signs the fixed word "answer" with the request's nonce.
QByteArray hmac(const QString &key, const QByteArray &first, const QByteArray &nonce, const QByteArray &body)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, key.toUtf8());
    mac.addData(first + '\n' + nonce + '\n' + body);
    return mac.result().toHex();
}

// Only a final refusal carries final_refusal: true. The pending 2002 answers leave it out.
QJsonObject failure(int code, const QString &text, bool final = false)
{
    QJsonObject o{{QStringLiteral("errcode"), code}, {QStringLiteral("errmsg"), text}};
    if (final)
        o.insert(QStringLiteral("final_refusal"), true);
    return o;
}

QJsonObject done()
{
    return {{QStringLiteral("errcode"), 0}};
}

// Whole fen of a yuan text with two decimals ("12.34"); -1 when it is none.
qint64 fenOfYuan(const QString &yuan)
{
    bool ok = false;
    const double v = yuan.toDouble(&ok);
    // Rounding rather than truncating matters here: 0.29 * 100 is 28.999999999999996 as a double
    // and still gives 29. Unparsable text gives -1, which every caller rejects as not positive.
    return ok ? qRound64(v * 100) : -1;
}

QString yuanOfFen(qint64 fen)
{
    // For example, 1205 fen gives "12.05", with the remainder padded to two digits.
    return QStringLiteral("%1.%2").arg(fen / 100).arg(fen % 100, 2, 10, QLatin1Char('0'));
}

bool isWx(const QString &path)
{
    // Paths arrive without their leading slash. Wx and Alipay each have their own field names, and
    // any other path (qbpay/) uses the remaining format.
    return path.startsWith(QLatin1String("pay/")) || path.startsWith(QLatin1String("secapi/"));
}

bool isAlipay(const QString &path)
{
    return path.startsWith(QLatin1String("alipay/"));
}

// The amount of a payment or pre-order, in fen.
qint64 orderFen(const QString &path, const QJsonObject &in)
{
    // Wx sends whole fen as a string, so a missing total_fee reads as 0. Alipay's total_amount and
    // the other format's amount are yuan texts.
    if (isWx(path))
        return in.value(QStringLiteral("total_fee")).toString().toLongLong();
    return fenOfYuan(in.value(isAlipay(path) ? QStringLiteral("total_amount") : QStringLiteral("amount")).toString());
}

// These fields are copied unchanged into every answer that goes through handle or a signature
// failure, whether it succeeds or fails.
const char *const kEchoedNumbers[] = {"out_trade_no", "out_refund_no", "out_request_no"};

} // namespace

DemoGateway::DemoGateway(QHash<QString, QString> keysByMerchant, QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this)), m_keys(std::move(keysByMerchant))
{
    connect(m_server, &QTcpServer::newConnection, this, &DemoGateway::onConnection);
}

bool DemoGateway::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 DemoGateway::port() const
{
    return m_server->serverPort();
}

void DemoGateway::onConnection()
{
    // Each socket belongs to the gateway and is deleted after it disconnects. Its partial request
    // is removed from m_pending at the same time.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { m_pending.remove(socket); });
        // A request that never completes is not waited for.
        QTimer::singleShot(30000, socket, [socket] { socket->abort(); });
        // Each chunk is appended and parsing restarts from the top, so a request split across
        // reads is answered once its last part arrives.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            QByteArray &buffer = m_pending[socket];
            buffer += socket->readAll();
            // This bounds the buffer even before the blank line ending the headers has been seen.
            if (buffer.size() > kMaxRequest + 8192) {
                socket->abort();
                return;
            }
            const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
            QHash<QByteArray, QByteArray> headers;
            for (const QByteArray &line : lines.mid(1)) {
                const qsizetype colon = line.indexOf(':');
                if (colon > 0)
                    headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
            }
            // A missing or non-numeric Content-Length reads as 0, so such a request is answered as
            // if its body were empty.
            const qsizetype length = headers.value("content-length").toLongLong();
            if (length < 0 || length > kMaxRequest) {
                socket->abort();
                return;
            }
            // Example: if the headers end at offset 100 and the length is 50, the buffer needs 154
            // bytes before an answer is sent.
            if (buffer.size() < headerEnd + 4 + length)
                return;
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            const QByteArray body = buffer.mid(headerEnd + 4, length);
            m_pending.remove(socket);
            const Answer a = answer(requestLine.value(1), headers.value("x-merchant"), headers.value("x-nonce"),
                                    headers.value("x-sign"), body);
            // The status is always 200 and errors travel in errcode. X-Sign carries the answer's
            // HMAC.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nConnection: close\r\n"
                          "Content-Length: "
                          + QByteArray::number(a.body.size()) + "\r\nX-Sign: " + a.signature + "\r\n\r\n" + a.body);
            socket->disconnectFromHost();
        });
    }
}

DemoGateway::Answer DemoGateway::answer(const QByteArray &rawPath, const QByteArray &merchant, const QByteArray &nonce,
                                        const QByteArray &signature, const QByteArray &body)
{
    // An unknown merchant gets an empty key, which fails the check. The failure is still signed,
    // with that empty key.
    const QString key = m_keys.value(QString::fromUtf8(merchant));
    const auto signedAnswer = [&](const QByteArray &out) { return Answer{out, hmac(key, "answer", nonce, out)}; };
    // The signature covers the raw, percent-encoded target, while dispatch uses the decoded path
    // without its slash: "/pay%2Fmicropay" becomes "pay/micropay".
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(rawPath)).mid(1);
    const QJsonObject in = QJsonDocument::fromJson(body).object();
    QJsonObject out;
    // The buy_card_present path returns a fixed empty data list early, so its answer skips the
    // echoed numbers.
    if (key.isEmpty() || hmac(key, rawPath, nonce, body) != signature)
        out = failure(4001, QStringLiteral("签名错误"));
    else if (path == QLatin1String("Membersync/api/buy_card_present"))
        return signedAnswer(QByteArrayLiteral("{\"data\":[]}"));
    else
        out = handle(path, in);
    // Every answer names the numbers of its request as sent.
    for (const char *number : kEchoedNumbers)
        if (in.contains(QLatin1String(number)))
            out.insert(QLatin1String(number), in.value(QLatin1String(number)));
    return signedAnswer(QJsonDocument(out).toJson(QJsonDocument::Compact));
}

QJsonObject DemoGateway::handle(const QString &path, const QJsonObject &in)
{
    QString number = in.value(QStringLiteral("out_trade_no")).toString();
    if (path == QLatin1String("member/qrcode")) {
        QJsonObject out = done();
        out.insert(QStringLiteral("qrcode"), QStringLiteral("DEMO-MEMBER-") + in.value(QStringLiteral("card_no")).toString());
        return out;
    }
    if (path == QLatin1String("pay/unifiedorder") || path == QLatin1String("alipay/trade/precreate")
        || path == QLatin1String("qbpay/requestpaybarcode"))
        return preOrder(path, number, in);
    if (path == QLatin1String("pay/micropay") || path == QLatin1String("alipay/trade/pay")
        || path == QLatin1String("qbpay/uploaduserpayinfo"))
        return barcodePayment(path, number, in);
    // An unknown pay_id maps to an empty number. No order has an empty number, because order
    // creation refuses one, so the answer is 2001.
    if (path == QLatin1String("qbpay/getpaystatus"))
        number = m_qbOrders.value(in.value(QStringLiteral("pay_id")).toString().toInt());
    if (path == QLatin1String("pay/orderquery") || path == QLatin1String("alipay/trade/query")
        || path == QLatin1String("qbpay/getpaystatus"))
        return query(path, number);
    if (path == QLatin1String("secapi/pay/refund") || path == QLatin1String("alipay/trade/refund")
        || path == QLatin1String("qbpay/refund"))
        return refund(path, number, in);
    if (path == QLatin1String("qbpay/usepayinfo")) {
        QJsonObject out = done();
        out.insert(QStringLiteral("code"), QStringLiteral("QBC-") + number);
        return out;
    }
    return failure(404, QStringLiteral("unknown function"));
}

DemoGateway::Order &DemoGateway::newOrder(const QString &path, const QString &number, const QJsonObject &in,
                                          int delaySeconds, bool barcode)
{
    // One payment per order number: asked again, the order stays as it is.
    auto found = m_orders.find(number);
    if (found != m_orders.end())
        return *found;
    Order order;
    order.fen = orderFen(path, in);
    // paidAt is fixed when the order is made. With the clock at 12:00:00, a barcode order becomes
    // paid from 12:00:05.
    order.paidAt = m_clock().addSecs(delaySeconds);
    order.barcode = barcode;
    if (path.startsWith(QLatin1String("qbpay/"))) {
        // Pay ids are handed out in creation order: the first qbpay order gets 5001, the third
        // 5003.
        order.qbPayId = 5001 + int(m_qbOrders.size());
        m_qbOrders.insert(order.qbPayId, number);
    }
    return *m_orders.insert(number, order);
}

QJsonObject DemoGateway::preOrder(const QString &path, const QString &number, const QJsonObject &in)
{
    // Validation happens before newOrder, so a refused request leaves no order behind. A repeated
    // valid number returns a fresh code for the existing order.
    if (number.isEmpty() || orderFen(path, in) <= 0)
        return failure(1001, QStringLiteral("订单号或金额无效"), true);
    const Order &order = newOrder(path, number, in, kQrSeconds, false);
    QJsonObject out = done();
    const QString code = QStringLiteral("https://pay.demo.invalid/qr/") + number;
    out.insert(isWx(path) ? QStringLiteral("code_url") : isAlipay(path) ? QStringLiteral("qr_code") : QStringLiteral("qrcode"),
               code);
    if (order.qbPayId)
        out.insert(QStringLiteral("pay_id"), order.qbPayId);
    return out;
}

QJsonObject DemoGateway::barcodePayment(const QString &path, const QString &number, const QJsonObject &in)
{
    // auth_code is only checked for being non-blank.
    if (number.isEmpty() || orderFen(path, in) <= 0 || in.value(QStringLiteral("auth_code")).toString().trimmed().isEmpty())
        return failure(1001, QStringLiteral("付款码或金额无效"), true);
    const Order &order = newOrder(path, number, in, kBarcodeSeconds, true);
    // The app brand answers with the pay id the order is asked about by.
    if (order.qbPayId) {
        // With a steady clock, a first request gets 2002 because paidAt lies kBarcodeSeconds
        // ahead. A repeat or a query after that delay sees the order as paid.
        QJsonObject out = paid(order) ? done() : failure(2002, QStringLiteral("用户支付中，请稍候查询"));
        out.insert(QStringLiteral("pay_id"), order.qbPayId);
        return out;
    }
    return paid(order) ? done() : failure(2002, QStringLiteral("用户支付中，请稍候查询"));
}

QJsonObject DemoGateway::query(const QString &path, const QString &number)
{
    const auto found = m_orders.constFind(number);
    if (found == m_orders.constEnd())
        return failure(2001, QStringLiteral("订单不存在"));
    const bool isPaid = paid(*found);
    QJsonObject out = done();
    // An unpaid Wx order reports USERPAYING if it was a barcode payment and NOTPAY if it was a QR
    // pre-order. An unpaid qbpay order reports status 0 and "0.00".
    if (isWx(path)) {
        out.insert(QStringLiteral("trade_state"), isPaid            ? QStringLiteral("SUCCESS")
                                                  : found->barcode ? QStringLiteral("USERPAYING")
                                                                   : QStringLiteral("NOTPAY"));
        if (isPaid)
            out.insert(QStringLiteral("transaction_id"), QStringLiteral("4200DEMO") + number);
    } else if (isAlipay(path)) {
        out.insert(QStringLiteral("trade_status"), isPaid ? QStringLiteral("TRADE_SUCCESS") : QStringLiteral("WAIT_BUYER_PAY"));
        if (isPaid) {
            out.insert(QStringLiteral("trade_no"), QStringLiteral("2088DEMO") + number);
            out.insert(QStringLiteral("buyer_logon_id"), QStringLiteral("demo***@example.com"));
        }
    } else {
        out.insert(QStringLiteral("status"), isPaid ? 1 : 0);
        out.insert(QStringLiteral("paid_amount"), yuanOfFen(isPaid ? found->fen : 0));
    }
    return out;
}

QJsonObject DemoGateway::refund(const QString &path, const QString &number, const QJsonObject &in)
{
    const QString refundNo =
        in.value(isAlipay(path) ? QStringLiteral("out_request_no") : QStringLiteral("out_refund_no")).toString();
    if (refundNo.isEmpty())
        return failure(1003, QStringLiteral("退款单号为空"), true);
    // The same refund number again refunds nothing more; with other fields it is refused.
    if (const auto first = m_refunds.constFind(refundNo); first != m_refunds.constEnd()) {
        // The whole request object is compared, so any changed or extra field counts as a
        // different request.
        if (*first != in)
            return failure(1003, QStringLiteral("退款请求与原请求不符"), true);
    } else {
        const auto order = m_orders.constFind(number);
        if (order == m_orders.constEnd() || !paid(*order))
            return failure(1002, QStringLiteral("订单不存在或未支付"), true);
        qint64 fen = 0;
        // Wx must also repeat the order total, and qbpay must repeat its pay id. Alipay is checked
        // on the refund amount alone.
        if (isWx(path)) {
            if (in.value(QStringLiteral("total_fee")).toString().toLongLong() != order->fen)
                return failure(1003, QStringLiteral("订单金额不符"), true);
            fen = in.value(QStringLiteral("refund_fee")).toString().toLongLong();
        } else if (isAlipay(path)) {
            fen = fenOfYuan(in.value(QStringLiteral("refund_amount")).toString());
        } else {
            if (in.value(QStringLiteral("pay_id")).toString().toInt() != order->qbPayId)
                return failure(1003, QStringLiteral("支付单号不符"), true);
            fen = fenOfYuan(in.value(QStringLiteral("amount")).toString());
        }
        // Partial refunds add up per order. Of a 1000-fen order with 600 already refunded, a
        // further 500 is refused and 400 is accepted.
        if (fen <= 0 || m_refundedFen.value(number) + fen > order->fen)
            return failure(1003, QStringLiteral("退款金额不符"), true);
        // State is recorded only after every check passes, so a refused refund can be retried with
        // the same number.
        m_refundedFen[number] += fen;
        m_refunds.insert(refundNo, in);
        // qbpay refunds get pay ids from 9001 in the order they are accepted, and a repeated
        // refund number gets the same id back.
        if (!isWx(path) && !isAlipay(path))
            m_qbRefundPayIds.insert(refundNo, 9001 + int(m_qbRefundPayIds.size()));
    }
    QJsonObject out = done();
    if (isWx(path)) {
        out.insert(QStringLiteral("refund_id"), QStringLiteral("5000DEMO") + refundNo);
    } else if (isAlipay(path)) {
        out.insert(QStringLiteral("trade_no"), QStringLiteral("2088DEMO") + number);
        out.insert(QStringLiteral("buyer_logon_id"), QStringLiteral("demo***@example.com"));
    } else {
        out.insert(QStringLiteral("pay_id"), m_qbRefundPayIds.value(refundNo));
        out.insert(QStringLiteral("code"), QStringLiteral("QBR-") + refundNo);
    }
    return out;
}

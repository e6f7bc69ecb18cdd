/*
 * A local HTTP server standing in for the payment platforms. Each connection's bytes are buffered
 * until the headers and the Content-Length body are in. The request is then checked against an
 * HMAC-SHA256 signature keyed by the x-merchant account's key and recorded, then answered by its
 * path and the Script set for its order number. Per-order state covers the orders seen, their
 * amounts, charges, query counts and refund requests. Scripts can refuse, time out, drop the
 * connection or spoil an answer, and requests for held orders wait until releaseAnswers. Answers
 * are signed the same way over the path "answer", and each connection is closed after its answer.
 */
#include "support/LoopbackGateway.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QTcpServer>
#include <QTcpSocket>

#include <utility>

namespace dc::test {

namespace {

// The signed text is the path, the nonce and the body joined by newlines; the result is the MAC in
// hex, as compared with the x-sign header.
QByteArray hmac(const QString &key, const QByteArray &path, const QByteArray &nonce, const QByteArray &body)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, key.toUtf8());
    mac.addData(path + '\n' + nonce + '\n' + body);
    return mac.result().toHex();
}

// An amount in fen from the yuan text of a request ("25.50"); -1 when it is none.
qint64 fenOf(const QJsonValue &yuan)
{
    // qRound64 keeps float error from dropping a fen: "19.99" times 100 is a hair under 1999 and
    // rounds to 1999. A value that is not numeric text gives ok false and -1.
    bool ok = false;
    const double v = yuan.toString().toDouble(&ok);
    return ok ? qRound64(v * 100) : -1;
}

// The amount of a payment or pre-order request, in fen.
qint64 orderAmount(const QString &path, const QJsonObject &in)
{
    // Paths under pay/ already carry total_fee in fen as text; alipay paths carry total_amount in
    // yuan, and the rest carry amount in yuan.
    if (path.startsWith(QLatin1String("pay/")))
        return in.value(QStringLiteral("total_fee")).toString().toLongLong();
    return fenOf(in.value(path.startsWith(QLatin1String("alipay")) ? QStringLiteral("total_amount")
                                                                    : QStringLiteral("amount")));
}

// Like the three checks below, this matches exactly one path for each of the three path families.
bool isPayment(const QString &path)
{
    return path == QLatin1String("pay/micropay") || path == QLatin1String("alipay/trade/pay")
        || path == QLatin1String("qbpay/uploaduserpayinfo");
}

bool isPreOrder(const QString &path)
{
    return path == QLatin1String("pay/unifiedorder") || path == QLatin1String("alipay/trade/precreate")
        || path == QLatin1String("qbpay/requestpaybarcode");
}

bool isQuery(const QString &path)
{
    return path == QLatin1String("pay/orderquery") || path == QLatin1String("alipay/trade/query")
        || path == QLatin1String("qbpay/getpaystatus");
}

bool isRefund(const QString &path)
{
    return path == QLatin1String("secapi/pay/refund") || path == QLatin1String("alipay/trade/refund")
        || path == QLatin1String("qbpay/refund");
}

QJsonObject refusal(int code, const QString &text)
{
    return {{QStringLiteral("errcode"), code}, {QStringLiteral("errmsg"), text}};
}

QJsonObject finalRefusal(int code, const QString &text)
{
    // final_refusal marks a refusal that is not to be retried, on top of the code and text.
    QJsonObject o = refusal(code, text);
    o.insert(QStringLiteral("final_refusal"), true);
    return o;
}

// Every answer names the order and refund numbers of its request.
const char *const kEchoedNumbers[] = {"out_trade_no", "out_refund_no", "out_request_no"};

} // namespace

// The server is a child of the gateway and goes with it.
LoopbackGateway::LoopbackGateway(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackGateway::onConnection);
}

LoopbackGateway::~LoopbackGateway() = default;

bool LoopbackGateway::start()
{
    // Port 0 lets the system pick a free port; url() reads it back afterwards.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QString LoopbackGateway::url() const
{
    // Request paths arrive with their leading '/', which handle() strips before matching.
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_server->serverPort());
}

void LoopbackGateway::setKey(const QString &account, const QString &key)
{
    // A later key for the same account replaces the earlier one.
    m_keys.insert(account, key);
}

void LoopbackGateway::script(const QString &dealPayNo, Script s)
{
    // Orders without a script get m_default.
    m_scripts.insert(dealPayNo, s);
}

void LoopbackGateway::onConnection()
{
    // Takes every pending connection at once; each socket becomes a child of the gateway.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // Bytes from one socket pile up across readyRead calls until a whole request is in.
            QByteArray &buffer = m_pending[socket];
            buffer += socket->readAll();
            const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
            qsizetype length = 0;
            for (const QByteArray &line : lines)
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            // Waits until the body is complete: headers, the blank line's 4 bytes and `length`
            // more.
            if (buffer.size() < headerEnd + 4 + length)
                return;
            // From a request line such as "POST /pay/micropay HTTP/1.1" this takes
            // "/pay/micropay".
            const QByteArray path = lines.value(0).split(' ').value(1);
            QHash<QByteArray, QByteArray> headers;
            for (const QByteArray &line : lines.mid(1)) {
                const qsizetype colon = line.indexOf(':');
                if (colon > 0)
                    headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
            }
            const QByteArray body = buffer.mid(headerEnd + 4, length);
            const QByteArray head = buffer.left(headerEnd);
            // The buffer is dropped, so any further bytes on this socket start a fresh request.
            m_pending.remove(socket);
            const QString order = QJsonDocument::fromJson(body).object().value(QStringLiteral("out_trade_no")).toString();
            // A request for a held order waits with its head in m_deferred and is handled only by
            // releaseAnswers.
            if (m_heldOrders.contains(order)) {
                m_deferred << Deferred{socket, path, headers, body, head};
                return;
            }
            // Set just before handle() so the recorded Request carries this request's own head.
            m_lastHead = head;
            handle(socket, path, headers, body);
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackGateway::releaseAnswers()
{
    m_heldOrders.clear();
    // The list is swapped out empty before the loop, and the held orders were cleared above, so
    // nothing handled here is deferred again; requests run in arrival order.
    for (const Deferred &d : std::exchange(m_deferred, {})) {
        m_lastHead = d.head;
        handle(d.socket, d.path, d.headers, d.body);
    }
}

void LoopbackGateway::handle(QTcpSocket *socket, const QByteArray &rawPath, const QHash<QByteArray, QByteArray> &headers,
                             const QByteArray &body)
{
    // An unknown account gives an empty key, and then the signature never counts as good.
    const QString key = m_keys.value(QString::fromUtf8(headers.value("x-merchant")));
    const QByteArray nonce = headers.value("x-nonce");
    Request request{QString::fromUtf8(rawPath), body, !key.isEmpty() && hmac(key, rawPath, nonce, body) == headers.value("x-sign"),
                    m_lastHead};
    // Every request is recorded, refused ones included.
    m_requests << request;
    const QString path = request.path.mid(1);
    // This path, when signed correctly, gets m_customReply as it stands, before any JSON is read.
    if (path == QLatin1String("Membersync/api/buy_card_present") && request.signatureOk)
        return send(socket, m_customReply.toUtf8(), key, nonce, false);
    const QJsonObject in = QJsonDocument::fromJson(body).object();
    // An early refusal, naming the request's numbers.
    const auto answer = [&](QJsonObject out) {
        for (const char *number : kEchoedNumbers)
            if (in.contains(QLatin1String(number)))
                out.insert(QLatin1String(number), in.value(QLatin1String(number)));
        send(socket, QJsonDocument(out).toJson(QJsonDocument::Compact), key, nonce, false);
    };
    // A bad signature is refused before any order state changes.
    if (!request.signatureOk)
        return answer(refusal(4001, QStringLiteral("签名错误")));
    if (path == QLatin1String("member/qrcode"))
        return send(socket, QJsonDocument(QJsonObject{{QStringLiteral("errcode"), 0}, {QStringLiteral("qrcode"), m_qrcode}})
                                .toJson(QJsonDocument::Compact),
                    key, nonce, false);

    QString order = in.value(QStringLiteral("out_trade_no")).toString();
    // A status query names the pay id instead of the order; an unknown pay id maps to an empty
    // order number.
    if (path == QLatin1String("qbpay/getpaystatus"))
        order = m_qbOrders.value(in.value(QStringLiteral("pay_id")).toString().toInt());
    const Script s = m_scripts.value(order, m_default);
    QJsonObject out{{QStringLiteral("errcode"), 0}};

    // A pre-order records the order and its amount, and returns the QR text under each family's
    // own field name.
    if (isPreOrder(path)) {
        m_seen.insert(order);
        m_amounts.insert(order, orderAmount(path, in));
        out.insert(path.startsWith(QLatin1String("pay/")) ? QStringLiteral("code_url")
                   : path.startsWith(QLatin1String("alipay")) ? QStringLiteral("qr_code") : QStringLiteral("qrcode"),
                   m_qrcode);
        if (path.startsWith(QLatin1String("qbpay"))) {
            // Pay ids start at 5000 and grow with the map: the first order gets 5000, the next
            // 5001. Payments draw on the same map.
            const int id = 5000 + static_cast<int>(m_qbOrders.size());
            m_qbOrders.insert(id, order);
            out.insert(QStringLiteral("pay_id"), id);
        }
        // The guest pays by scanning, except where the script says otherwise.
        if (s != Script::Refuse && s != Script::TimeOutThenUnknown && s != Script::Unpaid && s != Script::Closed
            && s != Script::Revoked)
            charge(order);
    } else if (isPayment(path)) {
        m_seen.insert(order);
        m_amounts.insert(order, orderAmount(path, in));
        // The payment counts as seen, with its amount, even when the script refuses it, so later
        // queries find the order.
        switch (s) {
        case Script::Refuse:
            return answer(finalRefusal(1001, QStringLiteral("余额不足")));
        // Money is taken although the answer reports a busy system; only a query shows that it was
        // paid.
        case Script::ErrcodeThenPaid:
            charge(order);
            return answer(refusal(2003, QStringLiteral("系统繁忙")));
        // The same busy code, sent as the text "2003" or as the non-whole "2003.0" instead of a
        // number.
        case Script::ErrcodeAsText:
        case Script::ErrcodeNotWhole:
            charge(order);
            return answer({{QStringLiteral("errcode"),
                            s == Script::ErrcodeAsText ? QStringLiteral("2003") : QStringLiteral("2003.0")},
                           {QStringLiteral("errmsg"), QStringLiteral("系统繁忙")}});
        case Script::ErrcodeTooWide:
            charge(order);
            // 3e9 does not fit in a 32-bit int.
            return answer({{QStringLiteral("errcode"), 3e9}, {QStringLiteral("errmsg"), QStringLiteral("系统繁忙")}});
        case Script::TimeOutThenUnknown:
            // The socket is kept open without an answer and nothing is charged; TimeOut below
            // charges first.
            m_held << socket;   // never answered
            return;
        case Script::TimeOut:
            charge(order);
            m_held << socket;
            return;
        case Script::ChargedThenDropped:
            charge(order);
            // Charged, then the connection is cut before any answer.
            socket->abort();
            return;
        default:
            charge(order);
            break;
        }
        if (path.startsWith(QLatin1String("qbpay"))) {
            const int id = 5000 + static_cast<int>(m_qbOrders.size());
            m_qbOrders.insert(id, order);
            out.insert(QStringLiteral("pay_id"), id);
        }
    } else if (isQuery(path) && !m_seen.contains(order)) {
        out = refusal(2001, QStringLiteral("订单不存在"));
    } else if (isQuery(path)) {
        // Counts queries per order: under PendingThenPaid the first query reports unpaid and the
        // second reports paid, if charged.
        const int queries = ++m_queries[order];
        bool paid = m_charges.value(order) > 0;
        if (s == Script::PendingThenPaid && queries < 2)
            paid = false;
        if (path == QLatin1String("pay/orderquery")) {
            // Paid wins; otherwise the script picks the unpaid state, and NOTPAY covers the rest.
            out.insert(QStringLiteral("trade_state"), paid                               ? QStringLiteral("SUCCESS")
                                                      : s == Script::TimeOutThenUnknown ? QStringLiteral("USERPAYING")
                                                      : s == Script::Closed             ? QStringLiteral("CLOSED")
                                                      : s == Script::Revoked            ? QStringLiteral("REVOKED")
                                                                                        : QStringLiteral("NOTPAY"));
            if (paid)
                out.insert(QStringLiteral("transaction_id"), QStringLiteral("12345|ABC"));
        } else if (path == QLatin1String("alipay/trade/query")) {
            const bool closed = s == Script::Closed || s == Script::Revoked;
            out.insert(QStringLiteral("trade_status"), paid     ? QStringLiteral("TRADE_SUCCESS")
                                                       : closed ? QStringLiteral("TRADE_CLOSED")
                                                                : QStringLiteral("WAIT_BUYER_PAY"));
            if (paid) {
                out.insert(QStringLiteral("trade_no"), QStringLiteral("2088|XYZ"));
                out.insert(QStringLiteral("buyer_logon_id"), QStringLiteral("buyer@example.com"));
            }
        } else {
            // Paths under qbpay/ report 1 or 0 and m_qbPaid as the paid amount only when paid.
            out.insert(QStringLiteral("status"), paid ? 1 : 0);
            out.insert(QStringLiteral("paid_amount"), paid ? m_qbPaid : QStringLiteral("0.00"));
        }
    } else if (path == QLatin1String("qbpay/usepayinfo")) {
        // Paths under qbpay/ have a write-off step that WriteOff6408 refuses.
        if (s == Script::WriteOff6408)
            out = refusal(6408, QStringLiteral("已核销"));
        else
            out.insert(QStringLiteral("code"), QStringLiteral("QBC-%1").arg(order));
    } else if (isRefund(path)) {
        if (s == Script::Refuse)
            return answer(finalRefusal(1002, QStringLiteral("不可退款")));
        // The refund number's field name differs by path.
        const QString refundNo = in.value(path == QLatin1String("alipay/trade/refund") ? QStringLiteral("out_request_no")
                                                                                      : QStringLiteral("out_refund_no"))
                                     .toString();
        if (const QString wrong = refundMismatch(path, in, order, refundNo); !wrong.isEmpty())
            return answer(finalRefusal(1003, wrong));
        // Recorded once the checks pass and before the two scripts below, so under those scripts
        // the refund counts as done although the answer fails or is lost.
        m_refunds.insert(refundNo, order);
        if (s == Script::ErrcodeThenPaid)
            return answer(refusal(2003, QStringLiteral("系统繁忙")));
        if (s == Script::ChargedThenDropped) {
            socket->abort();   // refunded, but the answer is lost
            return;
        }
        if (path == QLatin1String("qbpay/refund")) {
            // 9000 plus the number of refund numbers, counted after the insert: the first refund
            // gets 9001, and a repeated number keeps the count and so the id.
            out.insert(QStringLiteral("pay_id"), 9000 + static_cast<int>(m_refunds.size()));
            out.insert(QStringLiteral("code"), QStringLiteral("QBR"));
        } else if (path == QLatin1String("alipay/trade/refund")) {
            out.insert(QStringLiteral("trade_no"), QStringLiteral("2088|R"));
            out.insert(QStringLiteral("buyer_logon_id"), QStringLiteral("buyer@example.com"));
        } else {
            out.insert(QStringLiteral("refund_id"), QStringLiteral("5000|R"));
        }
    } else {
        out = refusal(404, QStringLiteral("unknown function"));
    }

    // Malformed replaces every answer built above; the early returns are not affected.
    if (s == Script::Malformed)
        return send(socket, QByteArrayLiteral("<html>gateway error</html>"), key, nonce, false);
    // Every answer names the numbers of its request, except where the script
    // names another.
    for (const char *number : kEchoedNumbers) {
        const QString name = QLatin1String(number);
        if (!in.contains(name))
            continue;
        const bool trade = name == QLatin1String("out_trade_no");
        // OtherOrderNumber appends "9" to out_trade_no, and OtherRefundNumber appends it to the
        // refund numbers, so "A1" comes back as "A19".
        const bool other = (s == Script::OtherOrderNumber && trade) || (s == Script::OtherRefundNumber && !trade);
        out.insert(name, in.value(name).toString() + (other ? QStringLiteral("9") : QString()));
    }
    QByteArray text = QJsonDocument(out).toJson(QJsonDocument::Compact);
    // Qt would keep the second errcode: 0, "no error".
    if (s == Script::DuplicateKeys)
        text.insert(1, "\"errcode\":1001,");
    // BadSignature makes send() sign with a changed key.
    send(socket, text, key, nonce, s == Script::BadSignature);
}

// What a platform checks of a refund: the order was paid, the refund takes
// at most its amount, the order's total (WeChat kind) and pay id (app brand)
// are the order's own, and a refund number sent again carries exactly what
// it carried the first time. Empty when the refund is sound.
QString LoopbackGateway::refundMismatch(const QString &path, const QJsonObject &in, const QString &order,
                                        const QString &refundNo)
{
    // An order never charged, or with no recorded amount, cannot be refunded.
    if (!m_charges.value(order) || !m_amounts.contains(order))
        return QStringLiteral("订单不存在");
    const qint64 paid = m_amounts.value(order);
    qint64 refund = 0;
    if (path == QLatin1String("secapi/pay/refund")) {
        // The total must equal the recorded amount exactly, in fen.
        if (in.value(QStringLiteral("total_fee")).toString().toLongLong() != paid)
            return QStringLiteral("订单金额不符");
        refund = in.value(QStringLiteral("refund_fee")).toString().toLongLong();
    } else if (path == QLatin1String("alipay/trade/refund")) {
        refund = fenOf(in.value(QStringLiteral("refund_amount")));
    } else {
        // The pay id must map back to this order.
        if (m_qbOrders.value(in.value(QStringLiteral("pay_id")).toString().toInt()) != order)
            return QStringLiteral("支付单号不符");
        refund = fenOf(in.value(QStringLiteral("amount")));
    }
    // For example, with 2550 paid, 2551 is refused; an unreadable amount gives -1 and is refused
    // too.
    if (refund <= 0 || refund > paid)
        return QStringLiteral("退款金额不符");
    // A number sent again must carry the identical JSON object; the first request is stored only
    // once every check above has passed.
    const auto first = m_refundRequests.constFind(refundNo);
    if (first != m_refundRequests.constEnd() && *first != in)
        return QStringLiteral("退款请求与原请求不符");
    m_refundRequests.insert(refundNo, in);
    return {};
}

// Like the platforms, one payment per order number: a request repeated
// under the number of a paid order takes no money again.
void LoopbackGateway::charge(const QString &order)
{
    // Set to 1 whatever the count, so repeats never charge twice.
    m_charges[order] = 1;
}

void LoopbackGateway::send(QTcpSocket *socket, const QByteArray &body, const QString &key, const QByteArray &nonce,
                           bool badSignature)
{
    // Answers are signed over the fixed path "answer" with the request's nonce.
    QByteArray signature = hmac(key, QByteArrayLiteral("answer"), nonce, body);
    if (badSignature)
        signature = hmac(key + QLatin1Char('x'), QByteArrayLiteral("answer"), nonce, body);
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\nX-Sign: " + signature + "\r\n\r\n" + body);
    // Ends the connection after the answer, as the Connection: close header says.
    socket->disconnectFromHost();
}

} // namespace dc::test

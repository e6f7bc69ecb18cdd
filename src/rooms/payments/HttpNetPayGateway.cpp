/*
 * Sends payment requests to an HTTP payment gateway as signed JSON POSTs and turns each answer
 * into a typed reply delivered through a callback. Every operation builds its parameters, adds the
 * merchant number and hands them to call. call serializes them and passes the body to post. post
 * signs the body, enforces one deadline and a size cap, and accepts only a 200 answer whose own
 * signature matches. call then parses the JSON, rejects duplicate keys, reads the common errcode,
 * errmsg and final_refusal fields, and checks that the order numbers come back unchanged. Only
 * then are the operation's own outputs read. Every failure becomes a GatewayReply result code, and
 * the callback is called once unless its context object was destroyed first.
 */
#include "rooms/payments/HttpNetPayGateway.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <limits>
#include <memory>

namespace dc::rooms {

namespace {

// The largest answer read: far above any the gateway gives.
constexpr qint64 kMaxAnswerBytes = 64 * 1024;

// What the library's buffers held: a longer output is malformed, not cut.
constexpr int kCodeBuffer = 1024;
// kCodeBuffer bounds QR code texts, kShortBuffer bounds states, trade numbers and codes, and
// kErrorBuffer bounds errmsg.
constexpr int kShortBuffer = 100;
constexpr int kErrorBuffer = 1024;

// Builds a reply carrying only a failure code; post delivers these for local, transport and
// validation failures alike.
GatewayReply fault(int code)
{
    GatewayReply r;
    r.result = code;
    return r;
}

// The gateway address may be plain HTTP only on the loopback address.
std::optional<QUrl> endpoint(const QString &gateway, const QString &path)
{
    // An empty or all-blank gateway address is treated as not configured.
    QString base = gateway.trimmed();
    if (base.isEmpty())
        return std::nullopt;
    // Without a trailing slash, QUrl::resolved would replace the base's last path segment. A base
    // path "/api" with "pay/orderquery" would become "/pay/orderquery" instead of
    // "/api/pay/orderquery".
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    const QUrl url = QUrl(base).resolved(QUrl(path));
    // Rejects anything that did not resolve to a usable URL with a host.
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    if (url.scheme() == QLatin1String("https"))
        return url;
    // Plain HTTP passes only for the name "localhost" or a loopback IP literal. Any other host
    // name parses to a null QHostAddress, which is not loopback, and every other scheme falls
    // through to nullopt.
    if (url.scheme() == QLatin1String("http")
        && (url.host() == QLatin1String("localhost") || QHostAddress(url.host()).isLoopback()))
        return url;
    return std::nullopt;
}

// An output text no longer than its buffer (zero byte included).
bool fits(const QString &text, int buffer)
{
    // Counts UTF-8 bytes, not characters, and requires strictly fewer than the buffer size. With
    // kShortBuffer at 100, 99 bytes pass and 100 fail; a multibyte character uses several of them.
    return text.toUtf8().size() < buffer;
}

// A missing or null field counts as present and empty. A non-string or an over-long string fails
// and leaves *out unchanged. Callers that need a value check for emptiness themselves.
bool textField(const QJsonObject &o, const char *key, int buffer, QString *out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) {
        out->clear();
        return true;
    }
    if (!v.isString() || !fits(v.toString(), buffer))
        return false;
    *out = v.toString();
    return true;
}

// Accepts an integral JSON number within int range, or a string QString::toInt can parse, such as
// "42". Any other type fails because v.toString() is then empty. On failure *out may still have
// been written.
bool intField(const QJsonObject &o, const char *key, int *out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isDouble()) {
        // Range first: converting a double past int's range is undefined.
        const double d = v.toDouble();
        // The trunc comparison rejects fractions such as 3.5. Values past either int limit are
        // refused before the cast.
        if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max() || d != std::trunc(d))
            return false;
        *out = static_cast<int>(d);
        return true;
    }
    bool ok = false;
    *out = v.toString().toInt(&ok);
    return v.isString() && ok;
}

// Amounts travel as decimal text with at most two decimals.
bool amountField(const QJsonObject &o, const char *key, Fixed2 *out)
{
    // Only a JSON string matches. It needs an optional minus, 1 to 10 digits and optionally 1 or 2
    // decimals. "12.5" and "-3" pass; "12.345", ".5", "+1", "1e3" and a bare JSON number fail
    // before Fixed2::parse is tried.
    static const QRegularExpression exact(QStringLiteral("^-?\\d{1,10}(\\.\\d{1,2})?$"));
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString() || !exact.match(v.toString()).hasMatch())
        return false;
    bool ok = false;
    *out = Fixed2::parse(v.toString(), &ok);
    return ok;
}

// Qt keeps the last of two equal keys: an answer that says two things at
// once is not believed. `json` is already known to be valid JSON.
bool hasDuplicateKeys(const QByteArray &json)
{
    // One entry per open brace or bracket. object tells them apart, expectKey says whether the
    // next string in an object is a key, and keys holds the names already seen at that level.
    struct Level {
        bool object;
        bool expectKey;
        QSet<QString> keys;
    };
    QList<Level> open;
    // Walks the raw bytes. Each string is skipped whole, so braces, brackets and commas inside
    // strings never change the levels.
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            const qsizetype start = i;
            // A backslash skips the byte after it, so an escaped quote does not end the string.
            for (++i; i < json.size() && json[i] != '"'; ++i)
                if (json[i] == '\\')
                    ++i;
            // Strings that are values, or that sit inside arrays, are not keys and are not
            // recorded.
            if (open.isEmpty() || !open.last().object || !open.last().expectKey)
                continue;
            // The key as JSON reads it, escapes resolved.
            const QString key =
                QJsonDocument::fromJson('[' + json.mid(start, i - start + 1) + ']').array().at(0).toString();
            if (open.last().keys.contains(key))
                return true;
            open.last().keys.insert(key);
            // No further key is expected in this object until the next comma.
            open.last().expectKey = false;
        } else if (c == '{' || c == '[') {
            // An object expects a key first; an array never does. Each nested object has its own
            // key set, so {"a":{"a":1}} is not a duplicate.
            open.append({c == '{', c == '{', {}});
        } else if (c == '}' || c == ']') {
            // Valid JSON is balanced, so a closer always has an open level to remove.
            open.removeLast();
        } else if (c == ',' && !open.isEmpty() && open.last().object) {
            // Commas in arrays are ignored; only an object's comma makes the next string a key.
            open.last().expectKey = true;
        }
    }
    return false;
}

// The numbers an answer must name exactly as the request did: an answer
// about another order or refund is not about this call.
const char *const kEchoedNumbers[] = {"out_trade_no", "out_refund_no", "out_request_no"};

// Only numbers present in the request are checked, and the answer must hold an equal QJsonValue,
// type included. The string "5" does not match the number 5. A number the request did not carry
// may appear in the answer unchecked.
bool echoesRequest(const QJsonObject &params, const QJsonObject &answer)
{
    for (const char *key : kEchoedNumbers) {
        const QJsonValue asked = params.value(QLatin1String(key));
        if (!asked.isUndefined() && answer.value(QLatin1String(key)) != asked)
            return false;
    }
    return true;
}

// "final_refusal": true only beside a non-zero errcode.
bool finalRefusalField(const QJsonObject &o, int errcode, bool *out)
{
    // A missing or null field means false. A value that is not boolean fails the whole answer.
    const QJsonValue v = o.value(QStringLiteral("final_refusal"));
    if (v.isUndefined() || v.isNull()) {
        *out = false;
        return true;
    }
    if (!v.isBool() || (v.toBool() && errcode == 0))
        return false;
    *out = v.toBool();
    return true;
}

// Works on a copy and overwrites any mch_id already present. The same AccountNo is also sent in
// the X-Merchant header.
QJsonObject withMerchant(const TAlipay_Set &channel, QJsonObject params)
{
    params.insert(QStringLiteral("mch_id"), channel.AccountNo);
    return params;
}

} // namespace

// The network manager is parented to the gateway and is destroyed with it.
HttpNetPayGateway::HttpNetPayGateway(const TAlipay_Set &appBrand, std::chrono::milliseconds timeout, QObject *parent)
    : QObject(parent), m_appBrand(appBrand), m_timeout(timeout), m_network(new QNetworkAccessManager(this))
{
}

// Returns the lowercase hex HMAC-SHA256, 64 characters, keyed with the UTF-8 password. The
// newlines keep path, nonce and body apart. Answers are checked with the literal "answer" in the
// path's place.
QByteArray HttpNetPayGateway::sign(const QString &key, const QByteArray &path, const QByteArray &nonce,
                                   const QByteArray &body)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, key.toUtf8());
    mac.addData(path);
    mac.addData("\n");
    mac.addData(nonce);
    mac.addData("\n");
    mac.addData(body);
    return mac.result().toHex();
}

// Used by the alipay_ and qbpay_ operations, which send amounts as decimal text. The wx_
// operations send the hundredths() count as an integer instead.
QString HttpNetPayGateway::amountText(Fixed2 amount)
{
    return amount.toString2();
}

// The gateway keeps each merchant's interface version itself; whether a
// paid order still needs a write-off is decided by the caller.
void HttpNetPayGateway::netpay_setchannel(int, int) {}

// Delivers every outcome through failed, or through read on a 200 answer with a valid signature. A
// false return from read is reported as malformed. The caller's callbacks run through a queued
// call or through a connection to the gateway, never before post returns.
void HttpNetPayGateway::post(const QObject *context, const TAlipay_Set &channel, const QString &path,
                             const QByteArray &body, std::function<bool(const QByteArray &)> read,
                             std::function<void(const GatewayReply &)> failed)
{
    const auto url = endpoint(channel.Gateway, path);
    // Without a context, the gateway itself becomes the receiver that guards delivery.
    QObject *receiver = context ? const_cast<QObject *>(context) : this;
    if (!url || channel.Password.isEmpty()) {
        // The failure is queued rather than called at once, so callers see the same asynchronous
        // delivery as for a network answer.
        QMetaObject::invokeMethod(receiver, [failed] { failed(fault(GatewayNotConfigured)); }, Qt::QueuedConnection);
        return;
    }
    // 16 bytes from the system generator, filled as four 32-bit words, become 32 hex characters,
    // fresh for each request.
    QByteArray nonce(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(nonce.data()), nonce.size() / 4);
    nonce = nonce.toHex();
    // Only the encoded path is signed, without host or query, so the gateway must check against
    // the same path text.
    const QByteArray signedPath = url->path(QUrl::FullyEncoded).toUtf8();

    QNetworkRequest request(*url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json; charset=utf-8"));
    request.setRawHeader("X-Merchant", channel.AccountNo.toUtf8());
    request.setRawHeader("X-Nonce", nonce);
    request.setRawHeader("X-Sign", sign(channel.Password, signedPath, nonce, body));
    request.setTransferTimeout(static_cast<int>(m_timeout.count()));
    // Redirects are not followed. A 3xx arrives as its own status and is rejected by the 200 check
    // below.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = m_network->post(request, body);
    // One deadline for the whole call: the transfer time-out alone restarts
    // with every byte, so a peer dripping its answer would hold the call open.
    auto *deadline = new QTimer(reply);
    // Parented to the reply, the timer is deleted with it and cannot fire afterwards.
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(m_timeout);
    // No answer of the gateway comes near this size: a larger one is
    // malformed and is not read whole.
    reply->setReadBufferSize(kMaxAnswerBytes + 1);
    // Shared because both the size check and the finished handler read it after post has returned.
    auto oversized = std::make_shared<bool>(false);
    // Runs on headers and on each arrival of data. It aborts as soon as either the announced
    // Content-Length or the buffered data passes the cap.
    auto checkSize = [reply, oversized] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (reply->bytesAvailable() > kMaxAnswerBytes || (announced.isValid() && announced.toLongLong() > kMaxAnswerBytes)) {
            *oversized = true;
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, checkSize);
    connect(reply, &QNetworkReply::readyRead, reply, checkSize);
    // The key is taken now: the answer is checked with the key it was asked with.
    const QString key = channel.Password;
    // An answer that comes after its context was destroyed is dropped.
    const QPointer<QObject> guard(receiver);
    // The reply, nonce, key, callbacks and flags are captured by value because post returns long
    // before the answer arrives.
    connect(reply, &QNetworkReply::finished, this, [reply, key, nonce, read, failed, guard, oversized] {
        // Scheduled first, so every return path below frees the reply.
        reply->deleteLater();
        // When the receiver is gone, neither callback runs and the caller's done is never called.
        if (!guard)
            return;
        // Checked before the error switch: the size abort also surfaces as a cancelled reply and
        // would otherwise read as a time-out.
        if (*oversized)
            return failed(fault(GatewayMalformed));
        switch (reply->error()) {
        case QNetworkReply::NoError:
            break;
        // The deadline timer aborts the reply, which Qt reports as cancelled; both cases count as
        // a time-out.
        case QNetworkReply::OperationCanceledError:
        case QNetworkReply::TimeoutError:
            return failed(fault(GatewayTimedOut));
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
            return failed(fault(GatewayUnreachable));
        // Any other error with an HTTP status, such as 404 or 500, is an HTTP error; without a
        // status the gateway was not reached.
        default:
            return failed(fault(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() ? GatewayHttpError
                                                                                                     : GatewayUnreachable));
        }
        // Only a plain answer counts: a redirect or any other status is not
        // the gateway's word, whatever it carries.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return failed(fault(GatewayHttpError));
        // Everything is read here; the size cap ensures this is at most the allowed answer length.
        const QByteArray answer = reply->readAll();
        // Signing the answer with the request's nonce ties it to this request, so an answer
        // replayed from another call fails.
        const QByteArray expected = sign(key, QByteArrayLiteral("answer"), nonce, answer);
        const QByteArray given = reply->rawHeader("X-Sign");
        // Compared in full whatever differs first, so that timing tells nothing.
        unsigned char diff = given.size() == expected.size() ? 0 : 1;
        for (qsizetype i = 0; i < qMin(given.size(), expected.size()); ++i)
            diff |= static_cast<unsigned char>(given[i] ^ expected[i]);
        if (diff != 0)
            return failed(fault(GatewayBadSignature));
        // Only read decides whether the answer's content is acceptable; on success read has
        // already called done.
        if (!read(answer))
            return failed(fault(GatewayMalformed));
    });
}

// Reply must derive from GatewayReply and carry errcode, error and finalRefusal. In each path,
// done is called exactly once: from read on success, or from failed otherwise.
template <class Reply>
void HttpNetPayGateway::call(const QObject *context, const TAlipay_Set &channel, const QString &path,
                             const QJsonObject &params, std::function<bool(const QJsonObject &, Reply &)> outputs,
                             GatewayDone<Reply> done)
{
    // These exact bytes are both sent and signed; QJsonObject writes its keys in sorted order.
    const QByteArray body = QJsonDocument(params).toJson(QJsonDocument::Compact);
    post(
        context, channel, path, body,
        [params, outputs, done](const QByteArray &answer) {
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(answer, &error);
            // Because of short-circuit evaluation, hasDuplicateKeys only ever sees text that
            // parsed as valid JSON, which its scan relies on.
            if (error.error != QJsonParseError::NoError || !doc.isObject() || hasDuplicateKeys(answer))
                return false;
            const QJsonObject o = doc.object();
            Reply r;
            // errcode is required, since a missing field is neither number nor string, while
            // errmsg may be absent. The echo check applies even when errcode reports an error.
            if (!intField(o, "errcode", &r.errcode) || !textField(o, "errmsg", kErrorBuffer, &r.error)
                || !finalRefusalField(o, r.errcode, &r.finalRefusal) || !echoesRequest(params, o))
                return false;
            // Outputs count only when the platform reports no error.
            if (r.errcode == 0 && !outputs(o, r))
                return false;
            done(r);
            return true;
        },
        [done](const GatewayReply &f) {
            Reply r;
            static_cast<GatewayReply &>(r) = f;
            done(r);
        });
}

// Sends the amount as a hundredths count, and dealPayNo doubles as product_id. The answer must
// carry a non-empty code_url.
void HttpNetPayGateway::wx_unifiedorder(const QObject *context, const TAlipay_Set &channel, const QString &subject,
                                        const QString &dealPayNo, Fixed2 amount, const QString &clientIp,
                                        GatewayDone<PreOrderReply> done)
{
    call<PreOrderReply>(context, channel, QStringLiteral("pay/unifiedorder"),
                        withMerchant(channel, {{QStringLiteral("body"), subject},
                                               {QStringLiteral("out_trade_no"), dealPayNo},
                                               {QStringLiteral("total_fee"), QString::number(amount.hundredths())},
                                               {QStringLiteral("spbill_create_ip"), clientIp},
                                               {QStringLiteral("notify_url"), channel.NotifyUrl},
                                               {QStringLiteral("trade_type"), QStringLiteral("NATIVE")},
                                               {QStringLiteral("product_id"), dealPayNo}}),
                        [](const QJsonObject &o, PreOrderReply &r) {
                            return textField(o, "code_url", kCodeBuffer, &r.qrcode) && !r.qrcode.isEmpty();
                        },
                        std::move(done));
}

// The answer must carry a non-empty qr_code; the shop number travels as store_id.
void HttpNetPayGateway::alipay_precreate(const QObject *context, const TAlipay_Set &channel, const QString &dealPayNo,
                                         const QString &subject, Fixed2 amount, const QString &clientIp,
                                         const QString &shopNo, GatewayDone<PreOrderReply> done)
{
    call<PreOrderReply>(context, channel, QStringLiteral("alipay/trade/precreate"),
                        withMerchant(channel, {{QStringLiteral("seller_id"), channel.SellerID},
                                               {QStringLiteral("out_trade_no"), dealPayNo},
                                               {QStringLiteral("subject"), subject},
                                               {QStringLiteral("total_amount"), amountText(amount)},
                                               {QStringLiteral("terminal_ip"), clientIp},
                                               {QStringLiteral("store_id"), shopNo}}),
                        [](const QJsonObject &o, PreOrderReply &r) {
                            return textField(o, "qr_code", kCodeBuffer, &r.qrcode) && !r.qrcode.isEmpty();
                        },
                        std::move(done));
}

// Account and password come from the app brand, so both mch_id and the signing key are the
// brand's. Only the gateway address is taken from the channel. The answer must carry a non-empty
// qrcode and an integer pay_id.
void HttpNetPayGateway::qbpay_requestpaybarcode(const QObject *context, const TAlipay_Set &channel,
                                                const QString &dealPayNo, Fixed2 amount, const QString &subject,
                                                const QString &otherName, GatewayDone<PreOrderReply> done)
{
    TAlipay_Set qb = m_appBrand;
    qb.Gateway = channel.Gateway;
    call<PreOrderReply>(context, qb, QStringLiteral("qbpay/requestpaybarcode"),
                        withMerchant(qb, {{QStringLiteral("out_trade_no"), dealPayNo},
                                          {QStringLiteral("pay_kind"), QStringLiteral("3")},
                                          {QStringLiteral("amount"), amountText(amount)},
                                          {QStringLiteral("subject"), subject},
                                          {QStringLiteral("other_name"), otherName}}),
                        [](const QJsonObject &o, PreOrderReply &r) {
                            return textField(o, "qrcode", kCodeBuffer, &r.qrcode) && !r.qrcode.isEmpty()
                                && intField(o, "pay_id", &r.payId);
                        },
                        std::move(done));
}

// No output field is read: an answer counts once its errcode is zero and out_trade_no matches the
// request.
void HttpNetPayGateway::wx_micropay(const QObject *context, const TAlipay_Set &channel, const QString &subject,
                                    const QString &dealPayNo, Fixed2 amount, const QString &clientIp,
                                    const QString &buyerId, GatewayDone<BarcodePayReply> done)
{
    call<BarcodePayReply>(context, channel, QStringLiteral("pay/micropay"),
                          withMerchant(channel, {{QStringLiteral("body"), subject},
                                                 {QStringLiteral("out_trade_no"), dealPayNo},
                                                 {QStringLiteral("total_fee"), QString::number(amount.hundredths())},
                                                 {QStringLiteral("spbill_create_ip"), clientIp},
                                                 {QStringLiteral("auth_code"), buyerId}}),
                          [](const QJsonObject &, BarcodePayReply &) { return true; }, std::move(done));
}

// As with wx_micropay, success rests only on errcode and the echoed out_trade_no; scene is fixed
// to "bar_code".
void HttpNetPayGateway::alipay_createandpay(const QObject *context, const TAlipay_Set &channel,
                                            const QString &dealPayNo, const QString &subject, Fixed2 amount,
                                            const QString &buyerId, const QString &clientIp, const QString &shopNo,
                                            GatewayDone<BarcodePayReply> done)
{
    call<BarcodePayReply>(context, channel, QStringLiteral("alipay/trade/pay"),
                          withMerchant(channel, {{QStringLiteral("seller_id"), channel.SellerID},
                                                 {QStringLiteral("out_trade_no"), dealPayNo},
                                                 {QStringLiteral("subject"), subject},
                                                 {QStringLiteral("total_amount"), amountText(amount)},
                                                 {QStringLiteral("auth_code"), buyerId},
                                                 {QStringLiteral("scene"), QStringLiteral("bar_code")},
                                                 {QStringLiteral("terminal_ip"), clientIp},
                                                 {QStringLiteral("store_id"), shopNo}}),
                          [](const QJsonObject &, BarcodePayReply &) { return true; }, std::move(done));
}

// Signed with the app brand's credentials; the answer must carry an integer pay_id.
void HttpNetPayGateway::qbpay_uploaduserpayinfo(const QObject *context, const TAlipay_Set &channel,
                                                const QString &buyerId, const QString &dealPayNo, Fixed2 amount,
                                                const QString &subject, const QString &otherName,
                                                GatewayDone<BarcodePayReply> done)
{
    TAlipay_Set qb = m_appBrand;
    qb.Gateway = channel.Gateway;
    call<BarcodePayReply>(context, qb, QStringLiteral("qbpay/uploaduserpayinfo"),
                          withMerchant(qb, {{QStringLiteral("auth_code"), buyerId},
                                            {QStringLiteral("out_trade_no"), dealPayNo},
                                            {QStringLiteral("pay_kind"), QStringLiteral("3")},
                                            {QStringLiteral("amount"), amountText(amount)},
                                            {QStringLiteral("subject"), subject},
                                            {QStringLiteral("other_name"), otherName}}),
                          [](const QJsonObject &o, BarcodePayReply &r) { return intField(o, "pay_id", &r.payId); },
                          std::move(done));
}

// Both outputs are optional and come back empty when absent.
void HttpNetPayGateway::wx_orderquery(const QObject *context, const TAlipay_Set &channel, const QString &dealPayNo,
                                      GatewayDone<OrderQueryReply> done)
{
    call<OrderQueryReply>(context, channel, QStringLiteral("pay/orderquery"),
                          withMerchant(channel, {{QStringLiteral("out_trade_no"), dealPayNo}}),
                          [](const QJsonObject &o, OrderQueryReply &r) {
                              return textField(o, "trade_state", kShortBuffer, &r.state)
                                  && textField(o, "transaction_id", kShortBuffer, &r.tradeNo);
                          },
                          std::move(done));
}

// All three outputs are optional; buyer_logon_id fills buyerAccount.
void HttpNetPayGateway::alipay_query(const QObject *context, const TAlipay_Set &channel, const QString &dealPayNo,
                                     GatewayDone<OrderQueryReply> done)
{
    call<OrderQueryReply>(context, channel, QStringLiteral("alipay/trade/query"),
                          withMerchant(channel, {{QStringLiteral("seller_id"), channel.SellerID},
                                                 {QStringLiteral("out_trade_no"), dealPayNo}}),
                          [](const QJsonObject &o, OrderQueryReply &r) {
                              return textField(o, "trade_status", kShortBuffer, &r.state)
                                  && textField(o, "trade_no", kShortBuffer, &r.tradeNo)
                                  && textField(o, "buyer_logon_id", kShortBuffer, &r.buyerAccount);
                          },
                          std::move(done));
}

// The request carries no out_trade_no, so no echo check applies. status must be an integer and
// paid_amount an amount string, both required.
void HttpNetPayGateway::qbpay_getpaystatus(const QObject *context, const TAlipay_Set &channel, int payId,
                                           GatewayDone<QbStatusReply> done)
{
    TAlipay_Set qb = m_appBrand;
    qb.Gateway = channel.Gateway;
    call<QbStatusReply>(context, qb, QStringLiteral("qbpay/getpaystatus"),
                        withMerchant(qb, {{QStringLiteral("pay_id"), QString::number(payId)}}),
                        [](const QJsonObject &o, QbStatusReply &r) {
                            return intField(o, "status", &r.status) && amountField(o, "paid_amount", &r.paidAmount);
                        },
                        std::move(done));
}

// Unlike the fixed "3" sent elsewhere, pay_kind comes from the caller. The code output may be
// absent.
void HttpNetPayGateway::qbpay_usepayinfo(const QObject *context, const TAlipay_Set &channel, const QString &dealPayNo,
                                         int payId, int payKind, Fixed2 amount, int qbPaymode,
                                         const QString &qbValidcode, GatewayDone<WriteOffReply> done)
{
    TAlipay_Set qb = m_appBrand;
    qb.Gateway = channel.Gateway;
    call<WriteOffReply>(context, qb, QStringLiteral("qbpay/usepayinfo"),
                        withMerchant(qb, {{QStringLiteral("out_trade_no"), dealPayNo},
                                          {QStringLiteral("pay_id"), QString::number(payId)},
                                          {QStringLiteral("pay_kind"), QString::number(payKind)},
                                          {QStringLiteral("amount"), amountText(amount)},
                                          {QStringLiteral("pay_mode"), QString::number(qbPaymode)},
                                          {QStringLiteral("valid_code"), qbValidcode}}),
                        [](const QJsonObject &o, WriteOffReply &r) { return textField(o, "code", kShortBuffer, &r.code); },
                        std::move(done));
}

// The request names both the paid order and the refund, so the answer must echo both numbers.
// refund_id is optional.
void HttpNetPayGateway::wx_refund(const QObject *context, const TAlipay_Set &channel, const QString &refundedDealPayNo,
                                  const QString &refundDealPayNo, Fixed2 refundedOrderAmount, Fixed2 refundAmount,
                                  GatewayDone<RefundReply> done)
{
    call<RefundReply>(context, channel, QStringLiteral("secapi/pay/refund"),
                      withMerchant(channel, {{QStringLiteral("out_trade_no"), refundedDealPayNo},
                                             {QStringLiteral("out_refund_no"), refundDealPayNo},
                                             {QStringLiteral("total_fee"), QString::number(refundedOrderAmount.hundredths())},
                                             {QStringLiteral("refund_fee"), QString::number(refundAmount.hundredths())}}),
                      [](const QJsonObject &o, RefundReply &r) {
                          return textField(o, "refund_id", kShortBuffer, &r.tradeNo);
                      },
                      std::move(done));
}

// The refund number travels as out_request_no and must be echoed along with out_trade_no.
void HttpNetPayGateway::alipay_refund(const QObject *context, const TAlipay_Set &channel,
                                      const QString &refundedDealPayNo, const QString &refundDealPayNo,
                                      Fixed2 refundAmount, GatewayDone<RefundReply> done)
{
    call<RefundReply>(context, channel, QStringLiteral("alipay/trade/refund"),
                      withMerchant(channel, {{QStringLiteral("seller_id"), channel.SellerID},
                                             {QStringLiteral("out_trade_no"), refundedDealPayNo},
                                             {QStringLiteral("out_request_no"), refundDealPayNo},
                                             {QStringLiteral("refund_amount"), amountText(refundAmount)}}),
                      [](const QJsonObject &o, RefundReply &r) {
                          return textField(o, "trade_no", kShortBuffer, &r.tradeNo)
                              && textField(o, "buyer_logon_id", kShortBuffer, &r.buyerAccount);
                      },
                      std::move(done));
}

// Both out_refund_no and out_trade_no must be echoed. The new pay_id is required, while code may
// be absent.
void HttpNetPayGateway::qbpay_refund(const QObject *context, const TAlipay_Set &channel, const QString &refundDealPayNo,
                                     int refundedPayId, const QString &refundedDealPayNo, Fixed2 refundAmount,
                                     GatewayDone<RefundReply> done)
{
    TAlipay_Set qb = m_appBrand;
    qb.Gateway = channel.Gateway;
    call<RefundReply>(context, qb, QStringLiteral("qbpay/refund"),
                      withMerchant(qb, {{QStringLiteral("out_refund_no"), refundDealPayNo},
                                        {QStringLiteral("pay_id"), QString::number(refundedPayId)},
                                        {QStringLiteral("out_trade_no"), refundedDealPayNo},
                                        {QStringLiteral("amount"), amountText(refundAmount)}}),
                      [](const QJsonObject &o, RefundReply &r) {
                          return intField(o, "pay_id", &r.newPayId) && textField(o, "code", kShortBuffer, &r.code);
                      },
                      std::move(done));
}

void HttpNetPayGateway::wj_customRequest(const QObject *context, const TAlipay_Set &channel, const QString &path,
                                         const QString &extra, const QString &body, GatewayDone<CustomReply> done)
{
    // The extra argument is not sent.
    Q_UNUSED(extra);
    TAlipay_Set qb = m_appBrand;
    // The path comes from the caller and is resolved against the gateway like any other. The
    // endpoint's scheme and host rules, and the signing with the brand's key, still apply.
    qb.Gateway = channel.Gateway;
    // The body goes out exactly as given; the answer is the service's text.
    post(
        context, qb, path, body.toUtf8(),
        [done](const QByteArray &answer) {
            CustomReply r;
            r.reply = QString::fromUtf8(answer);
            done(r);
            return true;
        },
        [done](const GatewayReply &f) {
            CustomReply r;
            static_cast<GatewayReply &>(r) = f;
            done(r);
        });
}

// Unlike the other QR operations, an empty or missing qrcode is accepted here.
void HttpNetPayGateway::wj_parameQrCode(const QObject *context, const TAlipay_Set &channel, const QString &cardNumber,
                                        GatewayDone<PreOrderReply> done)
{
    TAlipay_Set qb = m_appBrand;
    qb.Gateway = channel.Gateway;
    call<PreOrderReply>(context, qb, QStringLiteral("member/qrcode"),
                        withMerchant(qb, {{QStringLiteral("card_no"), cardNumber}}),
                        [](const QJsonObject &o, PreOrderReply &r) { return textField(o, "qrcode", kCodeBuffer, &r.qrcode); },
                        std::move(done));
}

} // namespace dc::rooms

#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class QTcpServer;
class QTcpSocket;

namespace dc::test {

// A payment gateway on the loopback address for tests: it takes the signed
// JSON requests of the payment client, checks their signatures with the
// merchant's key, keeps each order's state and answers as the order's
// script says, signing its answers with the same key.
class LoopbackGateway : public QObject {
    Q_OBJECT
public:
    // How the gateway treats one order (by order number; refunds by the
    // refunded order's number).
    enum class Script {
        Success,            // pays (or refunds) at once
        PendingThenPaid,    // unpaid on the first query, paid from the second
        Refuse,             // refuses the payment or refund for good (errcode 1001, final_refusal)
        ErrcodeThenPaid,    // charges (or refunds), but answers "system busy"
                            // (errcode 2003, not final); queries say paid
        ErrcodeAsText,      // as ErrcodeThenPaid for a payment, its errcode as text ("2003")
        ErrcodeNotWhole,    // charges a payment, answering an errcode of text that is
                            // no whole number ("2003.0")
        ErrcodeTooWide,     // charges a payment, answering an errcode past 32 bits (3e9)
        TimeOut,            // never answers
        BadSignature,       // answers with a wrong signature
        Malformed,          // answers with something that is not the protocol
        DuplicateNotify,    // paid; every later query says paid again
        WriteOff6408,       // paid; the write-off answers errcode 6408
        ChargedThenDropped, // charges (or refunds), then drops the connection
                            // unanswered; queries say paid
        TimeOutThenUnknown, // never answers the payment; queries say USERPAYING
        DuplicateKeys,      // signed answer naming errcode twice
        OtherOrderNumber,   // signed answer about another order number
        OtherRefundNumber,  // signed refund answer about another refund number
        Unpaid,             // the guest never pays a pre-order: queries say unpaid
        Closed,             // a pre-order never paid: queries say closed (the
                            // app-brand kind, which has no such state: unpaid)
        Revoked,            // as Closed, the WeChat kind saying revoked
    };

    explicit LoopbackGateway(QObject *parent = nullptr);
    ~LoopbackGateway() override;

    bool start();
    // "http://127.0.0.1:<port>/"
    QString url() const;

    // The key of a merchant (the channel's account) or, for the app-brand
    // channel, the member service and write-offs, of account "qb".
    void setKey(const QString &account, const QString &key);
    void script(const QString &dealPayNo, Script s);
    void setDefaultScript(Script s) { m_default = s; }
    // The code the QR pre-order hands out; the member QR text.
    void setQrCode(const QString &code) { m_qrcode = code; }
    void setCustomReply(const QString &reply) { m_customReply = reply; }
    // The amount app-brand status queries report paid.
    void setQbPaidAmount(const QString &yuan) { m_qbPaid = yuan; }
    // The guest pays the order now (a code scanned late, a password typed):
    // queries say paid from here on.
    void guestPays(const QString &dealPayNo) { charge(dealPayNo); }
    // Requests about an order (by out_trade_no) are taken but not handled
    // until releaseAnswers(), which handles them in the order they came.
    void holdAnswers(const QString &dealPayNo) { m_heldOrders.insert(dealPayNo); }
    void releaseAnswers();

    struct Request {
        QString path;
        QByteArray body;
        bool signatureOk = false;
        QByteArray head;   // request line and headers as received
    };
    // Every request received, as received.
    QList<Request> requests() const { return m_requests; }
    // Whether the guest was charged for an order (0 or 1: like the
    // platforms, the gateway takes one payment per order number).
    int charges(const QString &dealPayNo) const { return m_charges.value(dealPayNo); }
    // Refunds accepted, by refund number (a re-sent number counts once).
    int refundsAccepted() const { return m_refunds.size(); }

private:
    void onConnection();
    void handle(QTcpSocket *socket, const QByteArray &path, const QHash<QByteArray, QByteArray> &headers,
                const QByteArray &body);
    void charge(const QString &order);
    QString refundMismatch(const QString &path, const QJsonObject &in, const QString &order, const QString &refundNo);
    void send(QTcpSocket *socket, const QByteArray &body, const QString &key, const QByteArray &nonce, bool badSignature);

    QTcpServer *m_server = nullptr;
    QHash<QString, QString> m_keys;
    QHash<QString, Script> m_scripts;
    Script m_default = Script::Success;
    QString m_qrcode = QStringLiteral("https://qr.example/pay/1");
    QString m_customReply = QStringLiteral("{\"data\":[]}");
    QString m_qbPaid = QStringLiteral("0.00");
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QByteArray m_lastHead;
    QList<QTcpSocket *> m_held;          // requests the script never answers
    struct Deferred {
        QTcpSocket *socket;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers;
        QByteArray body;
        QByteArray head;
    };
    QSet<QString> m_heldOrders;
    QList<Deferred> m_deferred;          // requests held by holdAnswers
    QSet<QString> m_seen;                // orders paid or pre-ordered
    QHash<QString, int> m_charges;
    QHash<QString, int> m_queries;
    QHash<QString, QString> m_refunds;   // refund number -> refunded order
    QHash<QString, QJsonObject> m_refundRequests;   // refund number -> its first request
    QHash<QString, qint64> m_amounts;    // order number -> amount in fen
    QHash<int, QString> m_qbOrders;      // app-brand pay id -> order number
};

} // namespace dc::test

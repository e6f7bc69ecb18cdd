#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;

// The demo's payment gateway: it takes the counter's signed requests on the
// loopback address and plays the platforms behind them. A barcode payment
// is paid a few seconds after it was asked for (asked about meanwhile, it
// is still being paid), a QR pre-order gets a code that the guest "scans"
// shortly after, and a refund of a paid order is accepted. Nothing leaves
// this machine and no money moves.
class DemoGateway : public QObject {
    Q_OBJECT
public:
    // How long the guest takes: a barcode payment, a QR code scanned.
    static constexpr int kBarcodeSeconds = 5;
    static constexpr int kQrSeconds = 10;

    explicit DemoGateway(QHash<QString, QString> keysByMerchant, QObject *parent = nullptr);

    bool listen(quint16 port);
    quint16 port() const;
    // The clock the orders are paid by (tests move it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // One request, answered as the contract says: the answer body and its
    // signature (with the merchant's key; a merchant without a key gets an
    // answer the counter will not believe).
    struct Answer {
        QByteArray body;
        QByteArray signature;
    };
    Answer answer(const QByteArray &path, const QByteArray &merchant, const QByteArray &nonce,
                  const QByteArray &signature, const QByteArray &body);

private:
    struct Order {
        qint64 fen = 0;
        QDateTime paidAt;     // paid from this time on
        bool barcode = false;
        int qbPayId = 0;
    };

    void onConnection();
    QJsonObject handle(const QString &path, const QJsonObject &in);
    QJsonObject preOrder(const QString &path, const QString &number, const QJsonObject &in);
    QJsonObject barcodePayment(const QString &path, const QString &number, const QJsonObject &in);
    QJsonObject query(const QString &path, const QString &number);
    QJsonObject refund(const QString &path, const QString &number, const QJsonObject &in);
    bool paid(const Order &order) const { return order.paidAt.isValid() && m_clock() >= order.paidAt; }
    Order &newOrder(const QString &path, const QString &number, const QJsonObject &in, int delaySeconds, bool barcode);

    QTcpServer *m_server = nullptr;
    QHash<QString, QString> m_keys;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTimeUtc(); };
    QHash<QString, Order> m_orders;            // by order number
    QHash<int, QString> m_qbOrders;            // app-brand pay id -> order number
    QHash<QString, QJsonObject> m_refunds;     // refund number -> its first request
    QHash<QString, qint64> m_refundedFen;      // order number -> fen refunded
    QHash<QString, int> m_qbRefundPayIds;      // app-brand refund number -> its new pay id
    QHash<QTcpSocket *, QByteArray> m_pending;
};

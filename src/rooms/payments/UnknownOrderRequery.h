#pragma once

#include "rooms/payments/NetPayGateway.h"
#include "rooms/payments/NetPayRecords.h"
#include "rooms/payments/OrderHold.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QVariant>

#include <functional>
#include <memory>

namespace dc::rooms {

class NetPayOrderService;

// The status-query request of one listed order (a row of the payment list):
// an unpaid order is asked about under its own number; a refund order whose
// refund was requested is confirmed, re-sending exactly what its first
// request sent.
TAlipay_DealSet statusQueryRequest(const std::function<QVariant(const QString &field)> &row);

// Asks the platforms again about every order of this workstation whose
// outcome is unknown and that is within its lifetime, of every platform,
// one after the other and without messages: an order found paid is
// recorded paid (its receipt prints when it is chosen), a refund found done
// is recorded refunded, an order found closed is closed for good. An order
// an open payment dialog (or another round) holds is left to it, and one
// whose outcome became known since the round began (read under its row
// lock as it comes up) is not asked about again. A call the gateway
// does not answer ends the round (the orders stay unknown for the next
// one); a platform's error about one order goes on to the next.
class UnknownOrderRequery : public QObject {
    Q_OBJECT
public:
    UnknownOrderRequery(NetPayGateway &gateway, QSqlDatabase db, QObject *parent = nullptr);

    // Starts a round; `finished` runs once it ended (not when this object
    // is destroyed first).
    void start(std::function<void()> finished);

private:
    void next();
    // Not held by a dialog or round, and its outcome still unknown.
    bool stillToAsk(const QString &dealPayNo) const;

    NetPayGateway &m_gateway;
    QSqlDatabase m_db;
    NetPayOrderService *m_service = nullptr;
    // The order the round asks about is its own until it moves on.
    std::unique_ptr<OrderHold> m_hold;
    QList<QSqlRecord> m_rows;
    std::function<void()> m_finished;
};

} // namespace dc::rooms

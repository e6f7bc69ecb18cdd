#pragma once

#include "rooms/payments/NetPayGateway.h"
#include "rooms/payments/NetPayRecords.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QVariant>

#include <functional>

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
// an open payment dialog holds is left to the dialog. A call the gateway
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

    NetPayGateway &m_gateway;
    QSqlDatabase m_db;
    NetPayOrderService *m_service = nullptr;
    QList<QSqlRecord> m_rows;
    std::function<void()> m_finished;
};

} // namespace dc::rooms

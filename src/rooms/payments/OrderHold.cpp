/*
 * Tracks the orders held by live OrderHold objects in one function-local list of request
 * addresses, added on construction and removed on destruction.
 */
#include "rooms/payments/OrderHold.h"

#include <QList>

namespace dc::rooms {

namespace {
QList<const TAlipay_DealSet *> &holders()
{
    static QList<const TAlipay_DealSet *> list;
    return list;
}
} // namespace

OrderHold::OrderHold(const TAlipay_DealSet &request)
    : m_request(request)
{
    holders().append(&m_request);
}

OrderHold::~OrderHold()
{
    holders().removeOne(&m_request);
}

bool OrderHold::isHeld(const QString &dealPayNo)
{
    // An empty order number never counts as held, even though several requests may still have
    // none.
    if (dealPayNo.isEmpty())
        return false;
    // The number is read at query time, so a renewed DealPayNO is followed without re-registering.
    for (const TAlipay_DealSet *request : holders())
        if (request->DealPayNO == dealPayNo)
            return true;
    return false;
}

} // namespace dc::rooms

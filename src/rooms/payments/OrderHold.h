#pragma once

#include "rooms/payments/NetPayRecords.h"

#include <QString>

namespace dc::rooms {

// An open payment dialog's claim on the order it works on: while the dialog
// is open it alone asks about that order and records what it learns, so a
// payment reaches the dialog's caller instead of being recorded behind its
// back. A background re-query claims the order it is asking about the same
// way, so that two rounds never write one order off twice. The re-queries
// of this workstation leave a held order alone. The claim follows the
// request's order number as it changes. GUI thread only.
class OrderHold {
public:
    explicit OrderHold(const TAlipay_DealSet &request);
    ~OrderHold();
    OrderHold(const OrderHold &) = delete;
    OrderHold &operator=(const OrderHold &) = delete;

    // Some open dialog of this program holds the order.
    static bool isHeld(const QString &dealPayNo);

private:
    const TAlipay_DealSet &m_request;
};

} // namespace dc::rooms

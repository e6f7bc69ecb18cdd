#pragma once

#include "rooms/payments/NetPayGateway.h"

#include <QString>

namespace dc::rooms {

inline const QString kBuyCardPresentPath = QStringLiteral("Membersync/api/buy_card_present");
inline const QString kBuyCardPresentBody = QStringLiteral("{ \"grade_id\": -1 }");

// Posts `body` to the member service `path`; 0 with the reply, or -1 with
// `error` ("网络通信失败(ret=N)" when the gateway gave no answer). Waits for
// the answer (the gateway's time-out bounds it) without blocking events.
int NetPayCustomRequest(NetPayGateway &gateway, const QString &body, const QString &path, const QString &extra,
                        QString &error, QString &reply);
// The online buy-card activities.
int BuyCardPresent(NetPayGateway &gateway, QString &error, QString &reply);
// The member's QR text; empty for a blank number, when the service has none
// or gave none within 2 seconds (the operator's input waits meanwhile).
QString GetNetpayQrCode(NetPayGateway &gateway, const QString &cardNumber);

} // namespace dc::rooms

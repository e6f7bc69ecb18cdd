#include "rooms/payments/NetPayGateway.h"

namespace dc::rooms {

// The error text and the error code, whether or not the platform answered.
QString GatewayReply::errorText() const
{
    return error + QStringLiteral("[errcode=") + QString::number(errcode) + QLatin1Char(']');
}

} // namespace dc::rooms

#include "rooms/payments/NetPayGateway.h"

namespace dc::rooms {

QString GatewayReply::errorText() const
{
    if (result != GatewayAnswered)
        return error;
    return error + QStringLiteral("[errcode=") + QString::number(errcode) + QLatin1Char(']');
}

} // namespace dc::rooms

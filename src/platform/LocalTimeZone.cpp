#include "platform/LocalTimeZone.h"

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace dc {

void PinLocalTimeZone()
{
    // The C library reads the zone file once for a TZ it has seen before;
    // with TZ unset it stats /etc/localtime again at every tzset(), which
    // every local time conversion runs. ":/etc/localtime" is that same file.
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    tzset();
}

} // namespace dc

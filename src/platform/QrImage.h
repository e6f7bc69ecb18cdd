#pragma once

#include <QImage>
#include <QString>

namespace dc::platform {

// A QR picture of `text` (UTF-8, error correction level M), `moduleSize`
// pixels per module with a four-module quiet zone. Null image on failure.
QImage qrImage(const QString &text, int moduleSize = 4);

} // namespace dc::platform

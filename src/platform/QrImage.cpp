/*
 * Encodes text with libqrencode and paints the modules into a one-bit image, index 0 white and
 * index 1 black.
 */
#include "platform/QrImage.h"

#include <qrencode.h>

#include <memory>

namespace dc::platform {

QImage qrImage(const QString &text, int moduleSize)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.isEmpty() || moduleSize < 1)
        return {};
    // Version 0 lets the library choose the smallest symbol that holds the data.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M),
                                                         &QRcode_free);
    if (!code)
        return {};
    const int quiet = 4;
    // A 21-module symbol at moduleSize 4 is (21 + 8) × 4 = 116 pixels a side.
    const int side = (code->width + 2 * quiet) * moduleSize;
    QImage img(side, side, QImage::Format_Mono);
    img.setColor(0, qRgb(255, 255, 255));
    img.setColor(1, qRgb(0, 0, 0));
    img.fill(0);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                for (int dy = 0; dy < moduleSize; ++dy)
                    for (int dx = 0; dx < moduleSize; ++dx)
                        img.setPixel((x + quiet) * moduleSize + dx, (y + quiet) * moduleSize + dy, 1);
    return img;
}

} // namespace dc::platform

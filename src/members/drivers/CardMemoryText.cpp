/*
 * Converts between card data text and a card's raw memory bytes, accepting only printable ASCII
 * from 0x20 to 0x7E, so blank or garbled memory reads as empty text.
 */
#include "members/drivers/CardMemoryText.h"

namespace dc::drivers {

namespace {

bool printable(const QByteArray &bytes)
{
    for (const char c : bytes) {
        // Bytes from 0x80 up fail the check whether char is signed or unsigned.
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

} // namespace

QString cardMemoryText(const QByteArray &bytes)
{
    // The text ends at the first zero byte, or at the end when there is none: "123\0\xFF" gives
    // "123".
    const int end = int(bytes.indexOf('\0'));
    const QByteArray text = end < 0 ? bytes : bytes.left(end);
    return printable(text) ? QString::fromLatin1(text) : QString();
}

std::optional<QByteArray> cardMemoryBytes(const QString &text, int size)
{
    const QByteArray bytes = text.toLatin1();
    // The Latin-1 round trip rejects characters toLatin1 cannot hold. "12345" with size 8 gives
    // the five bytes and three zero bytes; with size 4 it gives nothing.
    if (text.size() > size || QString::fromLatin1(bytes) != text || !printable(bytes))
        return std::nullopt;
    return bytes + QByteArray(size - bytes.size(), '\0');
}

} // namespace dc::drivers

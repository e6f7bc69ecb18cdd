#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace dc::drivers {

// Card data in a card's memory: printable ASCII up to the first zero byte.
// Anything else there (a blank card's 0xFF, noise) is no card data at all,
// so a damaged card never reads as some other number.
QString cardMemoryText(const QByteArray &bytes);

// The card data as the memory area of `size` bytes, padded with zero bytes;
// nothing when it does not fit or is not printable ASCII.
std::optional<QByteArray> cardMemoryBytes(const QString &text, int size);

} // namespace dc::drivers

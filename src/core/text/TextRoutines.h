#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

class QIODevice;

namespace dc {

// Minutes from `start` to `finish` with the seconds of both dropped; meant
// for a finish not before the start (whole days count without sign).
int MinutesBetweenTimes(const QDateTime &start, const QDateTime &finish);

// The picture format that the first bytes announce ("BMP", "JPEG", "PNG",
// "GIF", "TIFF" (little-endian only), "PCX", "PSD", "RAS", "SGI"); empty for
// anything else and for fewer than 3 bytes.
QString GetImageFormat(const QByteArray &data);
// The same from a stream (read from its start; its position is kept).
QString GetImageFormat(QIODevice *stream);
// The same from a file; empty when it does not exist.
QString GetImageFormatOfFile(const QString &fileName);

// True when the trimmed text holds only the digits 0 to 9 (a blank text too).
bool IsDigits(const QString &text);

// Bytes that `text` takes in GBK: one for a character below 0x80, two for
// any other.
int gbkLength(const QString &text);
// Whole characters from the start of `text` while the copy is shorter than
// `byteLimit` GBK bytes; the last one may end one byte past the limit, a
// character is never split.
QString CopyGBKSafe(const QString &text, int byteLimit);

} // namespace dc

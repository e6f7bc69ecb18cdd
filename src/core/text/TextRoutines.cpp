/*
 * Small text and time helpers. They compute a minute difference from calendar days and clock
 * minutes, detect a picture format from the first bytes of a buffer, stream or file, test for
 * ASCII digits, and count and cut GBK bytes at one byte below 0x80 and two otherwise.
 */
#include "core/text/TextRoutines.h"

#include <QFile>

#include <algorithm>

namespace dc {

int MinutesBetweenTimes(const QDateTime &start, const QDateTime &finish)
{
    const qint64 days = qAbs(start.date().daysTo(finish.date()));
    const int from = start.time().hour() * 60 + start.time().minute();
    const int to = finish.time().hour() * 60 + finish.time().minute();
    // From 23:50 on one day to 00:10 on the next: 1 * 1440 + 10 - 1430 = 20.
    return static_cast<int>(days * 1440 + to - from);
}

QString GetImageFormat(const QByteArray &data)
{
    if (data.size() < 3)
        return {};
    static const struct {
        char first;
        char second;
        const char *format;
    } signatures[] = {
        {'\x42', '\x4D', "BMP"}, {'\xFF', '\xD8', "JPEG"}, {'\x89', '\x50', "PNG"},
        {'\x47', '\x49', "GIF"}, {'\x49', '\x49', "TIFF"}, {'\x0A', '\x05', "PCX"},
        {'\x38', '\x42', "PSD"}, {'\x59', '\xA6', "RAS"}, {'\x01', '\xDA', "SGI"},
    };
    // Only the first two bytes are compared, in table order, and the first match wins.
    for (const auto &s : signatures) {
        if (data[0] == s.first && data[1] == s.second)
            return QLatin1String(s.format);
    }
    return {};
}

QString GetImageFormat(QIODevice *stream)
{
    // A sequential device cannot seek back, so it is refused.
    if (!stream || !stream->isOpen() || stream->isSequential())
        return {};
    const qint64 position = stream->pos();
    stream->seek(0);
    const QByteArray head = stream->read(3);
    stream->seek(position);
    return GetImageFormat(head);
}

QString GetImageFormatOfFile(const QString &fileName)
{
    QFile f(fileName);
    if (fileName.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    return GetImageFormat(f.read(3));
}

bool IsDigits(const QString &text)
{
    const QString t = text.trimmed();
    return std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

int gbkLength(const QString &text)
{
    int bytes = 0;
    for (const char32_t c : text.toUcs4())
        bytes += c < 0x80 ? 1 : 2;
    return bytes;
}

QString CopyGBKSafe(const QString &text, int byteLimit)
{
    QString out;
    int bytes = 0;
    for (const char32_t c : text.toUcs4()) {
        // The limit is checked before a character is added: with limit 3, "ab中" keeps all three
        // characters, 4 bytes.
        if (bytes >= byteLimit)
            break;
        bytes += c < 0x80 ? 1 : 2;
        out += QString::fromUcs4(&c, 1);
    }
    return out;
}

} // namespace dc

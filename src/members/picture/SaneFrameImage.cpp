/*
 * Turns the raw rows of SANE scan frames into one RGB32 QImage. addFrame checks a frame's format,
 * depth and row sizes, then creates the image from the first frame, filled black. It writes each
 * pixel through sample, which scales a 1-, 8- or 16-bit sample to 0..255. A later red, green or
 * blue frame must match the first frame's size and overwrites only its own channel, keeping the
 * channels already written.
 */
#include "members/picture/SaneFrameImage.h"

#include <cstring>

namespace dc::picture {

namespace {

// Sample `index` of a row, scaled to 0..255.
int sample(const uchar *row, int index, int depth)
{
    switch (depth) {
    // Bits are packed most significant first: index 10 reads bit 5 of byte 1 (7 - 10 % 8 = 5), and
    // a set bit gives 255.
    case 1: return (row[index / 8] >> (7 - index % 8)) & 1 ? 255 : 0;
    case 8: return row[index];
    default: {
        quint16 v;
        std::memcpy(&v, row + 2 * index, 2);
        // Only the high byte of a 16-bit sample is kept, so 51200 (0xC800) becomes 200.
        return v >> 8;
    }
    }
}

} // namespace

bool SaneFrameImage::addFrame(const SANE_Parameters &p, const QByteArray &data)
{
    const int channels = p.format == SANE_FRAME_RGB ? 3 : 1;
    const bool known = p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB || p.format == SANE_FRAME_RED
                       || p.format == SANE_FRAME_GREEN || p.format == SANE_FRAME_BLUE;
    if (!known || (p.depth != 1 && p.depth != 8 && p.depth != 16) || p.pixels_per_line <= 0 || p.bytes_per_line <= 0)
        return false;
    // Refuses rows too short for their pixels: 100 RGB pixels at 8 bits need 2400 bits, so
    // bytes_per_line must be at least 300.
    if (qint64(p.pixels_per_line) * channels * p.depth > qint64(p.bytes_per_line) * 8)
        return false;
    // A hand scanner does not know its lines beforehand: whole rows received.
    const int lines = p.lines > 0 ? p.lines : int(data.size() / p.bytes_per_line);
    // When the line count is unknown, only whole rows are counted and a trailing partial row is
    // dropped; data shorter than the promised rows fails.
    if (lines <= 0 || data.size() < qint64(lines) * p.bytes_per_line)
        return false;
    if (m_image.isNull()) {
        m_image = QImage(p.pixels_per_line, lines, QImage::Format_RGB32);
        if (m_image.isNull())
            return false;
        // Starting black means a red, green or blue frame leaves the other two channels at 0 until
        // their own frames arrive.
        m_image.fill(Qt::black);
    } else if (m_image.width() != p.pixels_per_line || m_image.height() != lines) {
        return false;
    }
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    for (int y = 0; y < lines; ++y) {
        const uchar *row = bytes + qint64(y) * p.bytes_per_line;
        auto *out = reinterpret_cast<QRgb *>(m_image.scanLine(y));
        for (int x = 0; x < p.pixels_per_line; ++x) {
            switch (p.format) {
            case SANE_FRAME_GRAY: {
                // A 1-bit grey sample of 1 means black, so it is inverted here; 8- and 16-bit grey
                // is used as it is.
                const int v = p.depth == 1 ? 255 - sample(row, x, 1) : sample(row, x, p.depth);
                out[x] = qRgb(v, v, v);
                break;
            }
            case SANE_FRAME_RGB:
                out[x] = qRgb(sample(row, 3 * x, p.depth), sample(row, 3 * x + 1, p.depth),
                              sample(row, 3 * x + 2, p.depth));
                break;
            // A single-colour frame replaces one channel and reads the other two back from the
            // pixel already written.
            case SANE_FRAME_RED: out[x] = qRgb(sample(row, x, p.depth), qGreen(out[x]), qBlue(out[x])); break;
            case SANE_FRAME_GREEN: out[x] = qRgb(qRed(out[x]), sample(row, x, p.depth), qBlue(out[x])); break;
            default: out[x] = qRgb(qRed(out[x]), qGreen(out[x]), sample(row, x, p.depth)); break;
            }
        }
    }
    return true;
}

} // namespace dc::picture

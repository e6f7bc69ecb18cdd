/*
 * Computes the relative luminance of colours with the sRGB curve and the 0.2126/0.7152/0.0722
 * weights, and the contrast ratio between two luminances. BackdropOf scans an image area once and
 * keeps only its darkest and lightest luminance. ReadableTextColor measures the wanted colour
 * against the nearer of those two extremes and keeps it if that reaches kReadableContrast;
 * otherwise it returns black or white.
 */
#include "rooms/board/TextContrast.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dc::rooms {

namespace {

// A channel's linear light, by table: a board paints thousands of pixels'
// worth of backdrops each refresh.
double linear(int channel)
{
    // Built on the first call only; a function-local static is initialised once, even across
    // threads.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            // Dark channels take the straight segment, the rest the power curve: channel 10 gives
            // c ≈ 0.0392, which is at most 0.04045, so its value is 0.0392 / 12.92 ≈ 0.00304.
            t[std::size_t(i)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    // Clamping keeps any out-of-range channel inside the table.
    return table[std::size_t(std::clamp(channel, 0, 255))];
}

double ratio(double l1, double l2)
{
    // Gives the same result in either argument order; white (1) against black (0) gives 1.05 /
    // 0.05 = 21, the largest possible.
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

// The contrast against the part of the backdrop nearest in luminance.
double worstContrast(double text, const Backdrop &b)
{
    // Text lighter than the whole backdrop is closest to its lightest pixel, and text darker than
    // all of it to its darkest.
    if (text > b.lightest)
        return ratio(text, b.lightest);
    if (text < b.darkest)
        return ratio(text, b.darkest);
    // A luminance inside the backdrop's range matches some pixel, so the ratio is 1.
    return 1;
}

} // namespace

double RelativeLuminance(const QColor &c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

double ContrastRatio(const QColor &a, const QColor &b)
{
    return ratio(RelativeLuminance(a), RelativeLuminance(b));
}

Backdrop BackdropOf(const QImage &area)
{
    // The defaults start inverted (darkest 1, lightest 0), so the first pixel sets both extremes.
    Backdrop b;
    // RGB32 lets each scanline be read directly as QRgb values.
    const QImage rgb = area.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const double l = RelativeLuminance(QColor(line[x]));
            b.darkest = std::min(b.darkest, l);
            b.lightest = std::max(b.lightest, l);
        }
    }
    return b;
}

QColor ReadableTextColor(const QColor &wanted, const Backdrop &backdrop)
{
    if (worstContrast(RelativeLuminance(wanted), backdrop) >= kReadableContrast)
        return wanted;
    // Black is tried as luminance 0 and white as 1; on a tie black wins.
    return worstContrast(0, backdrop) >= worstContrast(1, backdrop) ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace dc::rooms

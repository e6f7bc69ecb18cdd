#pragma once

#include <QColor>
#include <QImage>

namespace dc::rooms {

// The least contrast at which text reads at a glance (ratio of the lighter
// to the darker relative luminance, each plus 0.05).
constexpr double kReadableContrast = 4.5;

double RelativeLuminance(const QColor &c);
double ContrastRatio(const QColor &a, const QColor &b);

// The darkest and lightest luminance found in an area text is written on.
struct Backdrop {
    double darkest = 1;
    double lightest = 0;
};
Backdrop BackdropOf(const QImage &area);

// The wanted colour when it reads against every part of the backdrop, else
// black or white, whichever reads better.
QColor ReadableTextColor(const QColor &wanted, const Backdrop &backdrop);

} // namespace dc::rooms

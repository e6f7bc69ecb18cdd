#pragma once

#include <QString>

namespace dc::deposit {

// How the batch dialog names and counts its boxes.
class BatchAddBoxRules {
public:
    // The number zero-padded to `digits` (more digits are kept whole), with
    // the trimmed text before it (prefix) or after it.
    static QString boxName(int number, int digits, const QString &text, bool prefix);
    // The largest number `digits` digits can show: 9, 99, ... 99999.
    static int upperBound(int digits);
    // How far the bar moves per box so that a bar of `barWidth` pixels
    // repaints about once per pixel: 1, or maximum / width rounded.
    static int progressStep(int maximum, int barWidth);
};

} // namespace dc::deposit

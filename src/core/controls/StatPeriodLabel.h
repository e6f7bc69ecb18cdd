#pragma once

#include <QString>

class QLabel;

namespace dc {

// Shows the caption of a period (statPeriodCaption) on `label`; a kind
// without a caption leaves the label unchanged.
void FormatStatPeriodCaption(QLabel *label, int kind, const QString &begin, const QString &end);

} // namespace dc

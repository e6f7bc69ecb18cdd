/*
 * Pure helpers of the batch box dialog: they name the boxes, bound the box numbers and pace the
 * progress bar.
 */
#include "deposit/cabinets/BatchAddBoxRules.h"

#include <QtMath>

namespace dc::deposit {

QString BatchAddBoxRules::boxName(int number, int digits, const QString &text, bool prefix)
{
    const QString n = QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0'));
    return prefix ? text.trimmed() + n : n + text.trimmed();
}

int BatchAddBoxRules::upperBound(int digits)
{
    int bound = 1;
    for (int i = 0; i < digits; ++i)
        bound *= 10;
    return bound - 1;
}

int BatchAddBoxRules::progressStep(int maximum, int barWidth)
{
    if (barWidth <= 0 || barWidth >= maximum)
        return 1;
    // Example: 5000 boxes on a 200-pixel bar step by 25. A bar at least as wide as the count steps
    // by 1.
    return qMax(1, qRound(double(maximum) / barWidth));
}

} // namespace dc::deposit

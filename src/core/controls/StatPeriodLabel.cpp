/*
 * Sets a label to statPeriodCaption's text. Only a null caption leaves the label untouched; an
 * empty but non-null caption blanks it.
 */
#include "core/controls/StatPeriodLabel.h"

#include "core/settings/BusinessDay.h"

#include <QLabel>

namespace dc {

void FormatStatPeriodCaption(QLabel *label, int kind, const QString &begin, const QString &end)
{
    const QString caption = statPeriodCaption(kind, begin, end);
    if (!caption.isNull())
        label->setText(caption);
}

} // namespace dc

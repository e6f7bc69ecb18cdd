#pragma once

#include "deposit/search/ConsignationSearchQueries.h"

class QCheckBox;
class QDateEdit;
class QHBoxLayout;
class QTimeEdit;

namespace dc::deposit {

// A check box with its period: from-date and time "至" to-date and time.
// The four pickers are enabled only while the box is ticked.
struct SearchPeriodPickers {
    QCheckBox *box = nullptr;
    QDateEdit *beginDate = nullptr;
    QTimeEdit *beginTime = nullptr;
    QDateEdit *endDate = nullptr;
    QTimeEdit *endTime = nullptr;

    static SearchPeriodPickers make(const QString &caption);
    // From yesterday at this time to now; the box keeps its state.
    void reset(const QDateTime &now);
    MinutePeriod period() const;
    // "<caption>yyyy-MM-dd HH:mm:00到yyyy-MM-dd HH:mm:00" while ticked, else empty.
    QString printedCondition(const QString &caption) const;
    QHBoxLayout *pickersLayout() const;
};

} // namespace dc::deposit

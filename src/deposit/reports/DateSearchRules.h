#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace dc::deposit {

// What the period dialog holds when "查询" is pressed.
struct DateSearchInput {
    int kind = 3;            // 0 year, 1 month, 2 day, 3 range
    QString year;            // the year panel's text
    QString monthYear;       // the month panel's year text
    int month = 1;
    QDate day;
    QDate rangeBeginDate;
    QTime rangeBeginTime;
    QDate rangeEndDate;
    QTime rangeEndTime;
};

// The period the dialog gives, its days beginning at `beginHour`: a year,
// a month or a day from that hour up to the same hour one year, month or
// day later; a range from its begin to its end minute (each falling back to
// `dayStart` or `dayEnd` when it is no date-time). A missing year, or one
// that forms no date, gives the message "请选择查询年份！" and no period.
QString DateSearchPeriod(const DateSearchInput &in, int beginHour, const QDateTime &dayStart, const QDateTime &dayEnd,
                         QDateTime *begin, QDateTime *end);

} // namespace dc::deposit

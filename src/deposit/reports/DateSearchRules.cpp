/*
 * Turns the period dialog's input into a begin and end date-time according to kind. It returns a
 * message on a bad year and an empty string otherwise; when a message is returned, begin and end
 * are left unchanged.
 */
#include "deposit/reports/DateSearchRules.h"

namespace dc::deposit {

namespace {

const QString kNoYear = QStringLiteral("请选择查询年份！");

// The first moment of the year's (month's) first day at `hour`; invalid
// when the text forms no date.
QDateTime firstMoment(const QString &yearText, int month, int hour)
{
    bool ok = false;
    const int year = yearText.trimmed().toInt(&ok);
    // A failed parse passes year 0 so that the date is invalid; the year > 0 test also refuses
    // negative years such as "-5", which QDate accepts.
    const QDate date(ok ? year : 0, month, 1);
    return date.isValid() && year > 0 ? QDateTime(date, QTime(hour, 0)) : QDateTime();
}

} // namespace

QString DateSearchPeriod(const DateSearchInput &in, int beginHour, const QDateTime &dayStart, const QDateTime &dayEnd,
                         QDateTime *begin, QDateTime *end)
{
    switch (in.kind) {
    case 0:
    case 1: {
        // Month kind, month 3, beginHour 6: the 1st of month 3 at 06:00 up to the 1st of month 4
        // at 06:00.
        const QDateTime from = in.kind == 0 ? firstMoment(in.year, 1, beginHour) : firstMoment(in.monthYear, in.month, beginHour);
        if (!from.isValid())
            return kNoYear;
        *begin = from;
        *end = in.kind == 0 ? from.addYears(1) : from.addMonths(1);
        return {};
    }
    // The day itself is not checked; an invalid day gives an invalid begin and end.
    case 2:
        *begin = QDateTime(in.day, QTime(beginHour, 0));
        *end = begin->addDays(1);
        return {};
    // Every kind other than 0-2 is treated as a range.
    default: {
        // Seconds are dropped so a range runs on whole minutes; each side falls back to the
        // caller's day start or end on its own.
        const auto minute = [](const QDate &d, const QTime &t) {
            return d.isValid() && t.isValid() ? QDateTime(d, QTime(t.hour(), t.minute())) : QDateTime();
        };
        const QDateTime from = minute(in.rangeBeginDate, in.rangeBeginTime);
        const QDateTime to = minute(in.rangeEndDate, in.rangeEndTime);
        *begin = from.isValid() ? from : dayStart;
        *end = to.isValid() ? to : dayEnd;
        return {};
    }
    }
}

} // namespace dc::deposit

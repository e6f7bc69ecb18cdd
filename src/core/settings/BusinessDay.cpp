/*
 * Works out the business day from a begin hour and an end hour, so a day can run past midnight. It
 * gives that day's bounds and the span of moments that belong to it. It also builds a report's
 * default year, month or day period and a caption for it. currentBusinessDay reads the server
 * clock and the BusinessTimeBegin/End globals at each call, and GetStatPeriod builds on it.
 */
#include "core/settings/BusinessDay.h"

#include "core/settings/SystemParameters.h"
#include "database/engine/ServerClock.h"


namespace dc {

namespace {

const QString kPeriodFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Tries the longest pattern first, so a text with seconds keeps them. A text that matches no
// pattern gives an invalid QDateTime, which callers test with isValid.
QDateTime readDateTime(const QString &text)
{
    const QString t = text.trimmed();
    for (const QString &format : {kPeriodFormat, QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy-MM-dd")}) {
        const QDateTime dt = QDateTime::fromString(t, format);
        if (dt.isValid())
            return dt;
    }
    return {};
}

// The begin hour of the business day beginning at `dayStart`, on `date`.
QDateTime atBeginHour(const QDate &date, const QDateTime &dayStart)
{
    // Keeps only the hour of `dayStart`, so minutes and seconds are dropped. For example, a
    // dayStart at 08:45 gives 08:00.
    return QDateTime(date, QTime(dayStart.time().hour(), 0));
}

} // namespace

TBusinessDateTime TBusinessDateTime::CreateAt(int beginHour, int endHour, const QDateTime &moment)
{
    TBusinessDateTime b;
    b.BeginHour = beginHour;
    b.EndHour = endHour;
    // A day that crosses midnight (or lasts exactly 24 hours) still runs
    // until its end hour on the next calendar day.
    const bool crossesMidnight = endHour <= beginHour;
    b.BusinessDate = moment.date();
    // Example: with begin hour 10 and end hour 6, a moment at 03:00 on the 5th is before hour 6,
    // so it belongs to the day of the 4th. A moment at 07:00 stays on the 5th. With begin 8 and
    // end 22 the date never shifts.
    if (crossesMidnight && endHour > moment.time().hour())
        b.BusinessDate = b.BusinessDate.addDays(-1);
    b.Year = b.BusinessDate.year();
    b.Month = b.BusinessDate.month();
    b.Day = b.BusinessDate.day();
    return b;
}

QDateTime TBusinessDateTime::GetBeginDateTime() const
{
    return QDateTime(BusinessDate, QTime(BeginHour, 0));
}

QDateTime TBusinessDateTime::GetEndDateTime() const
{
    // The end always falls on the next calendar day, whether or not the hours cross midnight.
    return QDateTime(BusinessDate.addDays(1), QTime(EndHour, 0));
}

TBusinessDateTime::Moments TBusinessDateTime::MomentsOfDay() const
{
    // Only a day that crosses midnight takes the early hours of the next
    // calendar day, up to its end hour; any other day is its calendar day.
    const bool crossesMidnight = EndHour <= BeginHour;
    // Example: begin 10, end 6 and BusinessDate the 4th give moments from the 4th at 06:00 up to
    // the 5th at 06:00. This matches CreateAt, which puts 05:59 on the 5th into the 4th and 06:00
    // on the 5th into the 5th.
    const QTime cut = crossesMidnight ? QTime(EndHour, 0) : QTime(0, 0);
    return {QDateTime(BusinessDate, cut), QDateTime(BusinessDate.addDays(1), cut)};
}

QTime GetBusinessBeginTime()
{
    return QTime(BusinessTimeBegin, 0);
}

QTime GetBusinessEndTime()
{
    return QTime(BusinessTimeEnd, 0);
}

TBusinessDateTime currentBusinessDay()
{
    return TBusinessDateTime::CreateAt(BusinessTimeBegin, BusinessTimeEnd, db::serverNow());
}

void statPeriodOf(const QDateTime &dayStart, int firstDay, int kind, QString *begin, QString *end)
{
    const QDate d = dayStart.date();
    QDateTime from;
    QDateTime to;
    if (kind == 0) {
        // Example: dayStart at 08:00 and firstDay 5 give 1 January 08:00 plus 4 days, which is 5
        // January 08:00. The period ends at 4 January 08:00 of the next year.
        from = atBeginHour(QDate(d.year(), 1, 1), dayStart).addDays(firstDay - 1);
        to = from.addYears(1).addDays(-1);
    } else if (kind == 1) {
        from = atBeginHour(QDate(d.year(), d.month(), 1), dayStart).addDays(firstDay - 1);
        to = from.addMonths(1).addDays(-1);
    } else {
        from = atBeginHour(d, dayStart);
        // The day period runs from the begin hour to the same hour on the next calendar day.
        to = from.addDays(1);
    }
    *begin = from.toString(kPeriodFormat);
    *end = to.toString(kPeriodFormat);
}

void GetStatPeriod(int kind, QString *begin, QString *end)
{
    statPeriodOf(currentBusinessDay().GetBeginDateTime(), BusinessFirstDay, kind, begin, end);
}

QString statPeriodCaption(int kind, const QString &begin, const QString &end)
{
    QDateTime from = readDateTime(begin);
    // Each unreadable text is replaced on its own. The current business day is only read when at
    // least one of the two texts fails to parse.
    QDateTime to = readDateTime(end);
    if (!from.isValid() || !to.isValid()) {
        const TBusinessDateTime today = currentBusinessDay();
        if (!from.isValid())
            from = today.GetBeginDateTime();
        if (!to.isValid())
            to = today.GetEndDateTime();
    }
    const QString minutes = QStringLiteral("yyyy年MM月dd日 HH时mm分");
    switch (kind) {
    case 0:
        return QStringLiteral("统计年度: ") + from.toString(QStringLiteral("yyyy年"));
    case 1:
        return QStringLiteral("统计月份: ") + from.toString(QStringLiteral("yyyy年MM月"));
    case 2:
        return QStringLiteral("统计日期: ") + from.toString(QStringLiteral("yyyy年MM月dd日"));
    case 3:
        return QStringLiteral("统计日期: ") + from.toString(minutes) + QStringLiteral(" 至 ") + to.toString(minutes);
    default:
        return {};
    }
}

} // namespace dc

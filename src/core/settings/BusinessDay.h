#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace dc {

// A venue's working day begins at BeginHour on BusinessDate and ends at
// EndHour on the following calendar day, so it may run past midnight.
class TBusinessDateTime {
public:
    // The business day that `moment` belongs to.
    static TBusinessDateTime CreateAt(int beginHour, int endHour, const QDateTime &moment);

    QDateTime GetBeginDateTime() const;
    QDateTime GetEndDateTime() const;

    // The moments whose business date (as CreateAt gives it) is this day's:
    // from `first` up to, not including, `next`. Searches bind the two so
    // that an index on the moment serves them.
    struct Moments {
        QDateTime first;
        QDateTime next;
    };
    Moments MomentsOfDay() const;

    int BeginHour = 0;
    int EndHour = 0;
    int Year = 0;
    int Month = 0;
    int Day = 0;
    QDate BusinessDate;
};

// BusinessTimeBegin and BusinessTimeEnd as times of day.
QTime GetBusinessBeginTime();
QTime GetBusinessEndTime();

// The business day (BusinessTimeBegin to BusinessTimeEnd) that the server's
// clock is in now, read without a round trip (db::serverNow()). Computed at
// each call, so a program left running past the end of a day gets the new
// day; windows and rules take it as a value.
TBusinessDateTime currentBusinessDay();

// The default period of a report as "yyyy-MM-dd HH:mm:ss" texts: kind 0 the
// business year, 1 the business month (both beginning on BusinessFirstDay),
// any other the business day. GetStatPeriod takes the current business day;
// statPeriodOf the one beginning at `dayStart`.
void GetStatPeriod(int kind, QString *begin, QString *end);
void statPeriodOf(const QDateTime &dayStart, int firstDay, int kind, QString *begin, QString *end);

// The caption of a period: 0 year, 1 month, 2 day, 3 range. A text that is
// not a date-time stands for the current business day's begin (end). Any
// other kind gives a null text.
QString statPeriodCaption(int kind, const QString &begin, const QString &end);

} // namespace dc

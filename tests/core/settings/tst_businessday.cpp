/*
 * Table-driven tests of the business day, which runs from the begin hour to the end hour on the
 * next calendar day. CreateAt assigns a moment to one day, and the tests check its bounds and date
 * fields. They also check that MomentsOfDay's half-open interval agrees with CreateAt one second
 * on either side of each edge. statPeriodOf widens a day start into a year, month or day period by
 * the first-day setting. The caption tests pin the server clock with ServerClockPin so that "the
 * current business day" is fixed.
 */
#include "core/settings/BusinessDay.h"
#include "core/controls/StatPeriodLabel.h"
#include "core/settings/SystemParameters.h"
#include "database/engine/ServerClock.h"

#include <QLabel>
#include <QtTest>

using namespace dc;

namespace {
// Parses test text in one fixed format; text in any other shape gives an invalid QDateTime.
QDateTime at(const char *text)
{
    return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
} // namespace

class TstBusinessDay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void businessDate_data()
    {
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QDateTime>("dayStart");
        QTest::addColumn<QDateTime>("dayEnd");
        // With hours 10-6, a moment before 06:00 belongs to the day that began at 10:00 the
        // previous calendar day.
        QTest::newRow("10-6 before the end hour") << 10 << 6 << at("2024-03-01 05:30:00") << at("2024-02-29 10:00:00")
                                                 << at("2024-03-01 06:00:00");
        QTest::newRow("10-6 at 05:59") << 10 << 6 << at("2024-03-01 05:59:59") << at("2024-02-29 10:00:00")
                                       << at("2024-03-01 06:00:00");
        // At exactly the end hour the moment already belongs to the next day, so the edge is
        // exclusive.
        QTest::newRow("10-6 at the end hour") << 10 << 6 << at("2024-03-01 06:00:00") << at("2024-03-01 10:00:00")
                                              << at("2024-03-02 06:00:00");
        QTest::newRow("10-6 before the begin") << 10 << 6 << at("2024-03-01 08:00:00") << at("2024-03-01 10:00:00")
                                               << at("2024-03-02 06:00:00");
        // The end is the end hour on the calendar day after the start, even when the end hour is
        // later than the begin hour. The result is a span longer than a day.
        QTest::newRow("8-20 late evening") << 8 << 20 << at("2024-03-01 23:00:00") << at("2024-03-01 08:00:00")
                                           << at("2024-03-02 20:00:00");
        // This moment lies before its day's start. That is why the partition check below uses
        // MomentsOfDay instead of the begin and end bounds.
        QTest::newRow("8-20 early morning") << 8 << 20 << at("2024-03-01 01:00:00") << at("2024-03-01 08:00:00")
                                            << at("2024-03-02 20:00:00");
        // Equal hours give a 24-hour day whose edge is that hour.
        QTest::newRow("6-6 before six") << 6 << 6 << at("2024-01-01 05:00:00") << at("2023-12-31 06:00:00")
                                        << at("2024-01-01 06:00:00");
        QTest::newRow("6-6 at six") << 6 << 6 << at("2024-01-01 06:00:00") << at("2024-01-01 06:00:00")
                                    << at("2024-01-02 06:00:00");
    }

    void businessDate()
    {
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(QDateTime, moment);
        QFETCH(QDateTime, dayStart);
        QFETCH(QDateTime, dayEnd);
        const auto day = TBusinessDateTime::CreateAt(begin, end, moment);
        QCOMPARE(day.GetBeginDateTime(), dayStart);
        QCOMPARE(day.GetEndDateTime(), dayEnd);
        // The Year, Month and Day fields name the calendar date on which the day starts.
        QCOMPARE(QDate(day.Year, day.Month, day.Day), dayStart.date());
        // The day's moments hold this one, and their bounds part it from its neighbours.
        const auto moments = day.MomentsOfDay();
        // The moments form a half-open interval: first belongs to the day, next belongs to the
        // following one.
        QVERIFY(moments.first <= moment && moment < moments.next);
        const auto dateAt = [&](const QDateTime &m) { return TBusinessDateTime::CreateAt(begin, end, m).BusinessDate; };
        QCOMPARE(dateAt(moments.first), day.BusinessDate);
        // One second before first must fall on the previous business date, and next on the
        // following date, so neighbouring days share no moment and leave none out.
        QCOMPARE(dateAt(moments.first.addSecs(-1)), day.BusinessDate.addDays(-1));
        QCOMPARE(dateAt(moments.next.addSecs(-1)), day.BusinessDate);
        QCOMPARE(dateAt(moments.next), day.BusinessDate.addDays(1));
    }

    void statPeriods_data()
    {
        QTest::addColumn<QDateTime>("dayStart");
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        const QDateTime mid = at("2024-03-15 10:00:00");
        // Kind 1 is a month period, starting on the first-day setting at the day start's hour. It
        // ends on the day before the next period's start, at the same hour, so the first of the
        // month ends on the 31st.
        QTest::newRow("month, first") << mid << 1 << 1 << "2024-03-01 10:00:00" << "2024-03-31 10:00:00";
        QTest::newRow("month, fifth") << mid << 5 << 1 << "2024-03-05 10:00:00" << "2024-04-04 10:00:00";
        // A first day of -1 starts the period on the 28th of the previous month and ends it on the
        // 27th of this one.
        QTest::newRow("month, missing first day") << mid << -1 << 1 << "2024-02-28 10:00:00" << "2024-03-27 10:00:00";
        // Kind 0 is a year period with the same rule: the fifth runs to the fourth of the
        // following year.
        QTest::newRow("year, first") << mid << 1 << 0 << "2024-01-01 10:00:00" << "2024-12-31 10:00:00";
        QTest::newRow("year, fifth") << mid << 5 << 0 << "2024-01-05 10:00:00" << "2025-01-04 10:00:00";
        // Kind 2 is one day: the end is exactly one day after the start.
        QTest::newRow("day") << mid << 1 << 2 << "2024-03-15 10:00:00" << "2024-03-16 10:00:00";
        // Any kind other than 0, 1 or 2 gives a day period; this row also checks that the end
        // crosses the year boundary.
        QTest::newRow("other kind is a day") << at("2024-12-31 22:00:00") << 1 << 7 << "2024-12-31 22:00:00"
                                             << "2025-01-01 22:00:00";
    }

    void statPeriods()
    {
        QFETCH(QDateTime, dayStart);
        QFETCH(int, firstDay);
        QFETCH(int, kind);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QString b;
        QString e;
        // Results come back through the two pointers as text in the yyyy-MM-dd HH:mm:ss format.
        statPeriodOf(dayStart, firstDay, kind, &b, &e);
        QCOMPARE(b, begin);
        QCOMPARE(e, end);
    }

    // The default period is the business day of the server's clock at the
    // call, on either side of the moment the day changes.
    void statPeriodFollowsTheServerClock_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("begin");
        QTest::newRow("last second of the day") << at("2024-03-01 05:59:59") << "2024-02-29 10:00:00";
        QTest::newRow("first second of the next") << at("2024-03-01 06:00:00") << "2024-03-01 10:00:00";
    }

    void statPeriodFollowsTheServerClock()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, begin);
        // The business hours are globals, set here before the clock is pinned and the period read.
        BusinessTimeBegin = 10;
        BusinessTimeEnd = 6;
        // The pin fixes what the code reads as the server time for as long as it lives, so
        // GetStatPeriod sees exactly this moment.
        const db::ServerClockPin clock(moment);
        QString b;
        QString e;
        // Kind 2 uses the business day holding the pinned moment; with hours 10-6, 05:59:59 still
        // belongs to the day that began at 10:00 the day before.
        GetStatPeriod(2, &b, &e);
        QCOMPARE(b, begin);
    }

    void captions_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("caption");
        const QString begin = QStringLiteral("2024-03-05 10:30:00");
        // Year, month and day captions use only the begin text and ignore end.
        QTest::newRow("year") << 0 << QString() << "统计年度: 2024年";
        QTest::newRow("month") << 1 << QString() << "统计月份: 2024年03月";
        QTest::newRow("day") << 2 << QString() << "统计日期: 2024年03月05日";
        // Kind 3 shows the begin and end to the minute.
        QTest::newRow("range") << 3 << "2024-03-06 06:00:00"
                               << "统计日期: 2024年03月05日 10时30分 至 2024年03月06日 06时00分";
        // An unreadable end stands for the current business day's end.
        QTest::newRow("range, unreadable end") << 3 << "tomorrow"
                                               << "统计日期: 2024年03月05日 10时30分 至 2024年03月06日 06时00分";
    }

    void captions()
    {
        QFETCH(int, kind);
        QFETCH(QString, end);
        QFETCH(QString, caption);
        BusinessTimeBegin = 10;
        BusinessTimeEnd = 6;
        // With hours 10-6, 23:00 falls in the business day that started at 10:00 on the same
        // calendar day.
        const db::ServerClockPin clock(at("2024-03-05 23:00:00"));
        QLabel label(QStringLiteral("before"));
        FormatStatPeriodCaption(&label, kind, QStringLiteral("2024-03-05 10:30:00"), end);
        QCOMPARE(label.text(), caption);
    }

    void otherCaptionKindLeavesTheLabel()
    {
        QLabel label(QStringLiteral("before"));
        // Kind 4 is outside the handled kinds, so the label keeps its old text instead of being
        // cleared.
        FormatStatPeriodCaption(&label, 4, QStringLiteral("2024-03-05"), QString());
        QCOMPARE(label.text(), QStringLiteral("before"));
    }
};

QTEST_MAIN(TstBusinessDay)
#include "tst_businessday.moc"

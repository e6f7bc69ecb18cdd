/*
 * Builds and reads one period filter of the search pages. make creates the check box and four
 * pickers, reset fills them, period hands them to the queries as a MinutePeriod, printedCondition
 * writes them for a printout, and pickersLayout places them. The widgets are created without a
 * parent and are reparented by the layout that takes them.
 */
#include "deposit/search/SearchPeriodPickers.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>

namespace dc::deposit {

namespace {

QString minuteText(const QDate &date, const QTime &time)
{
    // Seconds always print as 00, because periods count to the minute: a time of 10:30:45 prints
    // as "10:30:00".
    return date.toString(QStringLiteral("yyyy-MM-dd")) + time.toString(QStringLiteral(" HH:mm:00"));
}

} // namespace

SearchPeriodPickers SearchPeriodPickers::make(const QString &caption)
{
    SearchPeriodPickers p;
    p.box = new QCheckBox(caption);
    p.beginDate = new QDateEdit;
    p.endDate = new QDateEdit;
    for (QDateEdit *d : {p.beginDate, p.endDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
        d->setCalendarPopup(true);
    }
    p.beginTime = new QTimeEdit;
    p.endTime = new QTimeEdit;
    for (QTimeEdit *t : {p.beginTime, p.endTime})
        t->setDisplayFormat(QStringLiteral("HH:mm"));
    // The lambda holds a copy of p, which carries the same widget pointers, so it stays valid
    // after make returns p by value.
    const auto enable = [p](bool on) {
        for (QWidget *w : std::initializer_list<QWidget *>{p.beginDate, p.beginTime, p.endDate, p.endTime})
            w->setEnabled(on);
    };
    QObject::connect(p.box, &QCheckBox::toggled, p.box, enable);
    // The pickers start disabled to match the unticked box, since toggled fires only when the
    // state changes.
    enable(false);
    return p;
}

void SearchPeriodPickers::reset(const QDateTime &now)
{
    beginDate->setDate(now.date().addDays(-1));
    beginTime->setTime(now.time());
    endDate->setDate(now.date());
    endTime->setTime(now.time());
}

MinutePeriod SearchPeriodPickers::period() const
{
    // The dates and times are read even while the box is unticked; `on` tells the query whether to
    // use them.
    return {box->isChecked(), QDateTime(beginDate->date(), beginTime->time()), QDateTime(endDate->date(), endTime->time())};
}

QString SearchPeriodPickers::printedCondition(const QString &caption) const
{
    if (!box->isChecked())
        return {};
    return caption + minuteText(beginDate->date(), beginTime->time()) + QStringLiteral("到")
           + minuteText(endDate->date(), endTime->time());
}

QHBoxLayout *SearchPeriodPickers::pickersLayout() const
{
    auto *l = new QHBoxLayout;
    l->setSpacing(2);
    l->addWidget(beginDate);
    l->addWidget(beginTime);
    l->addWidget(new QLabel(QStringLiteral("至")));
    l->addWidget(endDate);
    l->addWidget(endTime);
    l->addStretch();
    return l;
}

} // namespace dc::deposit

#include "deposit/reports/MovementReportRules.h"

namespace dc::deposit {

StatementPeriod StatementPeriodOf(const QDate &first, const QDate &last, const QDateTime &dayStart)
{
    const QTime start = dayStart.time();
    // The last second of the last day, as a moment: with days beginning at
    // midnight it falls on `last` itself, not on the day after.
    const QDateTime lastSecond = QDateTime(last.addDays(1), start).addSecs(-1);
    return {first.toString(QStringLiteral("yyyy-MM-dd ")) + start.toString(QStringLiteral("HH:mm:00")),
            lastSecond.toString(QStringLiteral("yyyy-MM-dd HH:mm:59"))};
}

QDateTime StatementBegin(const QDate &date, const QTime &time)
{
    return QDateTime(date, QTime(time.hour(), time.minute(), 0));
}

QDateTime StatementEnd(const QDate &date, const QTime &time)
{
    return QDateTime(date, QTime(time.hour(), time.minute(), 59));
}

db::KeyFilter StorageOfText(const QString &storageIdText)
{
    const QString t = storageIdText.trimmed();
    if (t.isEmpty() || t == QStringLiteral("全部"))
        return db::KeyFilter::any();
    if (t == kUnbookedStorage)
        return db::KeyFilter::empty();
    return db::KeyFilter::fromChoice(t, t);
}

QString StatementStorageOfRow(bool collected, const QString &rowStorageId)
{
    if (collected)
        return {};
    return rowStorageId.trimmed().isEmpty() ? kUnbookedStorage : rowStorageId.trimmed();
}

} // namespace dc::deposit

/*
 * Builds the WHERE tail of a search window. Each method appends one " AND" condition and pushes
 * its bound values onto m_args in the same order, so sql() and args() pair up placeholder by
 * placeholder. A blank, off or "any" input adds nothing, which leaves isEmpty true when no filter
 * was set.
 */
#include "deposit/SearchConditions.h"

#include "database/engine/Sql.h"
#include "database/engine/Dialect.h"

namespace dc::deposit {

namespace {

QVariant minuteParam(const QDateTime &dt)
{
    // Drops seconds and milliseconds, so 10:30:45 becomes 10:30:00 and both ends of the period
    // compare to the minute.
    return db::dateTimeParam(QDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute())));
}

} // namespace

void SearchConditions::contains(const char *column, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
    add(db::dialect(acnRAZCharge()).likeText(QLatin1String(column)), db::likeContains(t));
}

void SearchConditions::chosen(const char *column, const ChosenStaff &staff)
{
    if (staff.text.trimmed().isEmpty())
        return;
    if (staff.id.isEmpty()) {
        // The always-false condition makes the search return no rows instead of ignoring the
        // filter.
        m_sql += QStringLiteral(" AND 1 = 0");
        return;
    }
    add(QStringLiteral("%1 = ?").arg(QLatin1String(column)), staff.id);
}

void SearchConditions::within(const char *column, const MinutePeriod &period)
{
    if (!period.on)
        return;
    // %1 places the column twice; the two values follow in from, to order, matching the two
    // placeholders.
    m_sql += QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(QLatin1String(column));
    m_args << minuteParam(period.from) << minuteParam(period.to);
}

void SearchConditions::equals(const char *column, int value, int any)
{
    if (value != any)
        add(QStringLiteral("%1 = ?").arg(QLatin1String(column)), value);
}

void SearchConditions::equals(const char *column, const std::optional<int> &value)
{
    if (value)
        add(QStringLiteral("%1 = ?").arg(QLatin1String(column)), *value);
}

void SearchConditions::add(const QString &condition, const QVariant &value)
{
    // Every condition passed here carries exactly one placeholder, so one value is appended to
    // keep the pairing.
    m_sql += QStringLiteral(" AND ") + condition;
    m_args << value;
}

} // namespace dc::deposit

#pragma once

#include "core/SqlRoutines.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>

#include <optional>

namespace dc::deposit {

// A staff look-up of a filter panel: it counts when its text is not blank,
// and then restricts to the staff member chosen from its list. A name typed
// but not chosen (no id) restricts to nothing.
struct ChosenStaff {
    QString text;
    QString id;
};

// A period of a filter panel, to the minute at both ends (seconds 00): a
// moment at 10:30:45 lies outside a period ending 10:30.
struct MinutePeriod {
    bool on = false;
    QDateTime from;
    QDateTime to;
};

// The conditions of a search window's filter panel: " AND <condition>"
// pieces with their bound values. Columns must be fixed names from code.
class SearchConditions {
public:
    // The column holds the trimmed text literally (%, _ and quotes are no
    // wildcards); nothing when the text is blank.
    void contains(const char *column, const QString &text);
    void chosen(const char *column, const ChosenStaff &staff);
    void within(const char *column, const MinutePeriod &period);
    // Equal to `value` unless it is `any`.
    void equals(const char *column, int value, int any);
    void equals(const char *column, const std::optional<int> &value);

    bool isEmpty() const { return m_sql.isEmpty(); }
    const QString &sql() const { return m_sql; }
    const QVariantList &args() const { return m_args; }

private:
    void add(const QString &condition, const QVariant &value);

    QString m_sql;
    QVariantList m_args;
};

} // namespace dc::deposit

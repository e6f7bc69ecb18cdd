/*
 * Tests row values against the conditions of the filter builder: each GridCondition compares one
 * field's value by its mode, and GridFilter::rowsPassing keeps the rows that every condition
 * accepts. Numbers are compared as doubles parsed from the value's text, date-times by the fixed
 * format of the range bounds. A value or bound that does not parse fails the condition rather than
 * matching it.
 */
#include "core/grid/GridFilter.h"

#include "database/engine/Sql.h"

#include <QDateTime>

#include <optional>

namespace dc {

namespace {

// The format range bounds are typed in; a bound in any other format does not parse and so fails
// every row.
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm");

bool numberOf(const QVariant &v, double *out)
{
    // Goes through the text, so a number held as a string such as " 12.5 " parses as 12.5; an
    // empty or non-numeric text fails.
    bool ok = false;
    *out = v.toString().trimmed().toDouble(&ok);
    return ok;
}

// -1, 0, 1 comparing the field's value with a bound; nullopt when either is
// not a value of the field's kind (such a row does not pass).
std::optional<int> compareWithBound(const QVariant &fieldValue, const QString &bound, FieldKind kind)
{
    if (kind == FieldKind::DateTime) {
        const QDateTime v = db::toDateTime(fieldValue);
        const QDateTime b = QDateTime::fromString(bound, kDateTimeFormat);
        if (!v.isValid() || !b.isValid())
            return std::nullopt;
        // Date-times compare in time; the field value is converted by db::toDateTime.
        return v < b ? -1 : (v > b ? 1 : 0);
    }
    double v = 0;
    double b = 0;
    if (!numberOf(fieldValue, &v) || !numberOf(bound, &b))
        return std::nullopt;
    return v < b ? -1 : (v > b ? 1 : 0);
}

} // namespace

QString GridCondition::modeName() const
{
    switch (mode) {
    case Exact:
        return QStringLiteral("精确查询");
    case Prefix:
        return QStringLiteral("开头部份匹配");
    case Range:
        break;
    }
    // Range, and any value outside the enum, names the range mode.
    return QStringLiteral("按范围");
}

QString GridCondition::valueText() const
{
    if (mode != Range)
        return value;
    QStringList parts;
    // Blank bounds are left out: a range with only lower "10" shows ">=10", one with neither bound
    // shows an empty text.
    if (!lower.trimmed().isEmpty())
        parts << QStringLiteral(">=") + lower.trimmed();
    if (!upper.trimmed().isEmpty())
        parts << QStringLiteral("<=") + upper.trimmed();
    return parts.join(QLatin1Char(','));
}

bool GridCondition::accepts(const QVariant &fieldValue) const
{
    // A null value passes no condition, not even an Exact one with an empty value.
    if (fieldValue.isNull())
        return false;
    switch (mode) {
    case Exact: {
        double a = 0;
        double b = 0;
        // For the number kinds "5" and "5.00" are equal; when either side does not parse as a
        // number, the texts are compared without letter case.
        if ((kind == FieldKind::Integer || kind == FieldKind::Number) && numberOf(fieldValue, &a) && numberOf(value, &b))
            return a == b;
        return fieldValue.toString().compare(value, Qt::CaseInsensitive) == 0;
    }
    case Prefix:
        // An empty prefix accepts every non-null value.
        return fieldValue.toString().startsWith(value, Qt::CaseInsensitive);
    case Range:
        break;
    }
    // Both bounds are inclusive: with lower 10 and upper 20, 10 and 20 pass and 9.99 does not.
    // Every kind but DateTime is compared as a number, so non-numeric values of a text field fail
    // a range; a range with both bounds blank accepts every non-null value.
    if (!lower.trimmed().isEmpty()) {
        const auto c = compareWithBound(fieldValue, lower.trimmed(), kind);
        if (!c || *c < 0)
            return false;
    }
    if (!upper.trimmed().isEmpty()) {
        const auto c = compareWithBound(fieldValue, upper.trimmed(), kind);
        if (!c || *c > 0)
            return false;
    }
    return true;
}

QVector<int> GridFilter::rowsPassing(const PackedRows &rows, const QVector<int> &fields, qsizetype from) const
{
    QVector<int> passing;
    for (qsizetype r = from; r < rows.size(); ++r) {
        bool passes = true;
        // `fields` must hold an entry for each condition; an entry of -1 fails every row, and the
        // inner loop stops at the first condition that fails.
        for (qsizetype c = 0; c < conditions.size() && passes; ++c)
            passes = fields.at(c) >= 0 && conditions.at(c).accepts(rows.value(r, fields.at(c)));
        if (passes)
            passing << int(r);
    }
    return passing;
}

} // namespace dc

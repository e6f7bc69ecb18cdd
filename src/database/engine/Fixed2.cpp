/*
 * Converts decimal text, doubles and database values into whole hundredths and writes them back as
 * text. parse reads a plain signed decimal by hand and rounds on the third decimal. fromVariant
 * sends integers, floating values and everything else down separate paths.
 */
#include "database/engine/Fixed2.h"

#include <cmath>

namespace dc {

Fixed2 Fixed2::parse(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    if (ok)
        *ok = false;
    if (t.isEmpty())
        return {};
    int i = 0;
    bool negative = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        ++i;
    }
    std::int64_t whole = 0;
    int digits = 0;
    for (; i < t.size() && t[i].isDigit(); ++i, ++digits) {
        whole = whole * 10 + t[i].digitValue();
        // Whole part capped at 9e15, so whole * 100 plus the fraction stays far inside int64; a
        // longer number fails with ok false.
        if (whole > 9'000'000'000'000'000LL / 1000)
            return {};
    }
    std::int64_t frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        for (; i < t.size() && t[i].isDigit(); ++i, ++fracDigits) {
            // Only the third decimal decides rounding; later digits are read but ignored, so
            // "2.3449" gives 234.
            if (fracDigits < 2)
                frac = frac * 10 + t[i].digitValue();
            else if (fracDigits == 2)
                roundUp = t[i].digitValue() >= 5;
        }
    }
    // Rejects trailing text and a lone sign or point; "3." passes because it has one digit.
    if (i != t.size() || digits + fracDigits == 0)
        return {};
    if (fracDigits == 1)
        frac *= 10;
    // The sign is applied after rounding, so "-2.345" gives 234 + 1 = 235, then -235: half away
    // from zero.
    std::int64_t h = whole * 100 + frac + (roundUp ? 1 : 0);
    if (ok)
        *ok = true;
    return fromHundredths(negative ? -h : h);
}

Fixed2 Fixed2::fromDouble(double d)
{
    return fromHundredths(static_cast<std::int64_t>(std::llround(d * 100.0)));
}

Fixed2 Fixed2::fromVariant(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return fromWhole(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble());
    default: {
        bool ok = false;
        Fixed2 f = parse(v.toString(), &ok);
        if (ok)
            return f;
        // Scientific notation and the like: fall back on the nearest hundredth.
        return fromDouble(v.toString().toDouble());
    }
    }
}

QString Fixed2::toString2() const
{
    const std::int64_t a = m_h < 0 ? -m_h : m_h;
    return QStringLiteral("%1%2.%3")
        .arg(m_h < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString Fixed2::toString() const
{
    QString s = toString2();
    // toString2 always holds a point, so chopping zeros stops at it: "2.00" becomes "2." and then
    // "2".
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

} // namespace dc

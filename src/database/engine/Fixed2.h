#pragma once

#include <QString>
#include <QVariant>

#include <compare>
#include <cstdint>

namespace dc {

// A quantity or an amount of money with two decimals, held as a whole
// number of hundredths. Sums and comparisons never touch binary floating point.
class Fixed2 {
public:
    constexpr Fixed2() = default;
    static constexpr Fixed2 fromHundredths(std::int64_t h) { Fixed2 f; f.m_h = h; return f; }
    static constexpr Fixed2 fromWhole(std::int64_t w) { return fromHundredths(w * 100); }

    // Reads "12", "-1.5", "0.05", "3." ; rounds half away from zero beyond two
    // decimals. `ok` is false for anything that is not a plain decimal number.
    static Fixed2 parse(const QString &text, bool *ok = nullptr);
    // From a database value: NUMERIC comes as text (high precision) on
    // PostgreSQL, as a number on SQLite. NULL gives 0.
    static Fixed2 fromVariant(const QVariant &v);
    static Fixed2 fromDouble(double d);

    constexpr std::int64_t hundredths() const { return m_h; }
    double toDouble() const { return static_cast<double>(m_h) / 100.0; }
    // "1.5", "2", "0.05", "-3.25": no trailing zeros.
    QString toString() const;
    // Always two decimals: "1.50".
    QString toString2() const;
    // For binding: the exact decimal text, which both databases read exactly.
    QVariant toParam() const { return toString2(); }

    constexpr bool isZero() const { return m_h == 0; }
    constexpr bool isNegative() const { return m_h < 0; }
    constexpr Fixed2 operator+(Fixed2 o) const { return fromHundredths(m_h + o.m_h); }
    constexpr Fixed2 operator-(Fixed2 o) const { return fromHundredths(m_h - o.m_h); }
    constexpr Fixed2 operator-() const { return fromHundredths(-m_h); }
    constexpr Fixed2 &operator+=(Fixed2 o) { m_h += o.m_h; return *this; }
    constexpr Fixed2 &operator-=(Fixed2 o) { m_h -= o.m_h; return *this; }
    constexpr auto operator<=>(const Fixed2 &) const = default;

private:
    std::int64_t m_h = 0;
};

} // namespace dc

/*
 * Rounds money by working on a Fixed2's whole hundredths. A unit code picks the unit (100, 1000,
 * 10 or 1 hundredths), and a method code picks half away from zero, ceiling, floor, or half away
 * followed by a step out to five units. The double overload converts through Fixed2 and back.
 */
#include "core/text/MoneyRounding.h"

#include <cstdint>

namespace dc {

namespace {

// The unit of a unit code in hundredths; 0 for an unknown code.
std::int64_t unitOf(int unitCode)
{
    switch (unitCode) {
    case 0:
        return 100;
    case 1:
        return 1000;
    case 2:
        return 10;
    case 3:
        return 1;
    default:
        return 0;
    }
}

std::int64_t halfAwayFromZero(std::int64_t h, std::int64_t unit)
{
    // Rounds the magnitude half up, then restores the sign: h = -250 and unit 100 give (500 + 100)
    // / 200 = 3, so -300.
    const std::int64_t whole = (2 * (h < 0 ? -h : h) + unit) / (2 * unit);
    return (h < 0 ? -whole : whole) * unit;
}

std::int64_t floorTo(std::int64_t h, std::int64_t unit)
{
    std::int64_t q = h / unit;
    // Division truncates toward zero, so a negative value with a remainder needs one step down:
    // floorTo(-150, 100) gives -200.
    if (h % unit != 0 && h < 0)
        --q;
    return q * unit;
}

std::int64_t ceilTo(std::int64_t h, std::int64_t unit)
{
    std::int64_t q = h / unit;
    if (h % unit != 0 && h > 0)
        ++q;
    return q * unit;
}

// Away from zero to the next multiple of `step`.
std::int64_t awayTo(std::int64_t h, std::int64_t step)
{
    if (h % step == 0)
        return h;
    return (h / step + (h > 0 ? 1 : -1)) * step;
}

} // namespace

Fixed2 RoundToDigit(int digit, Fixed2 value)
{
    if (digit < -2)
        return value;
    std::int64_t unit = 1;
    // The unit is 10^(digit + 2) hundredths: digit 0 gives 100 and digit -2 gives 1.
    for (int i = -2; i < digit; ++i)
        unit *= 10;
    return Fixed2::fromHundredths(halfAwayFromZero(value.hundredths(), unit));
}

Fixed2 RoundUpToFive(Fixed2 value)
{
    return Fixed2::fromHundredths(awayTo(value.hundredths(), 500));
}

Fixed2 RoundMoney(int unitCode, int method, Fixed2 value)
{
    const std::int64_t unit = unitOf(unitCode);
    const std::int64_t h = value.hundredths();
    if (unit == 0)
        return value;
    switch (method) {
    case 0:
        return Fixed2::fromHundredths(halfAwayFromZero(h, unit));
    case 1:
        return Fixed2::fromHundredths(ceilTo(h, unit));
    case 2:
        return Fixed2::fromHundredths(floorTo(h, unit));
    case 4:
        // Unit 100 and 12.30: first 1200, then out to 1500.
        return Fixed2::fromHundredths(awayTo(halfAwayFromZero(h, unit), 5 * unit));
    default:
        return value;
    }
}

double RoundMoney(int unitCode, int method, double value)
{
    return RoundMoney(unitCode, method, Fixed2::fromDouble(value)).toDouble();
}

} // namespace dc

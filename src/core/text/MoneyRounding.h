#pragma once

#include "database/engine/Fixed2.h"

namespace dc {

// Money rounding by the venue's settings, computed in whole hundredths so
// that no binary floating-point error can tip a result.

// Rounds half away from zero to a multiple of 10^digit (0 yuan, 1 ten yuan,
// -1 one decimal, -2 two decimals; below -2 the value stays).
Fixed2 RoundToDigit(int digit, Fixed2 value);
// A value that is not a multiple of 5 goes away from zero to the next one.
Fixed2 RoundUpToFive(Fixed2 value);
// `unitCode` (CheckRoundMode): 0 yuan, 1 ten yuan, 2 one decimal, 3 two
// decimals. `method` (DisRoundMode): 0 half away from zero, 1 up, 2 down,
// 4 up to fives of the unit; 3 and any other value leave the value as it
// is. Any other unit leaves the value as it is.
Fixed2 RoundMoney(int unitCode, int method, Fixed2 value);
// The same for a value that is not yet in hundredths: it is first rounded
// to two decimals.
double RoundMoney(int unitCode, int method, double value);

} // namespace dc

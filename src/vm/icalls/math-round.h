// Rounding to the nearest integer with ties to even, as Math.Round(double) answers it: shared by
// the internal call and the compiler's constant folding, which must agree bit for bit with each
// other and with the SSE4.1 rounding instruction. The fraction is split off exactly (x minus its
// truncation never rounds), so no value just below one half is carried up by an inexact x + 0.5,
// and no conversion to an integer type is involved: NaN, infinities and magnitudes of 2^52 or
// more (all integral already) come back unchanged. The sign of the argument is kept, so values
// between -0.5 and 0 give -0.
#pragma once

#include <cmath>

inline double vorn_math_round_half_even(double x)
{
    // 2^52: every double of this magnitude or more is an integer.
    constexpr double INTEGRAL_BOUND = 4503599627370496.0;
    if (!(std::fabs(x) < INTEGRAL_BOUND))
        return x;
    double whole = std::trunc(x);
    double fraction = std::fabs(x - whole);
    double away = whole + (x < 0 ? -1.0 : 1.0);
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole = away;
    return std::copysign(whole, x);
}

// Rounding to the nearest integer with ties to even, as Math.Round(double) answers it: shared by
// the internal call and the compiler's constant folding, which must agree bit for bit. No value
// makes a C++ conversion undefined: NaN and magnitudes of 2^63 or more (all integral already)
// come back unchanged.
#pragma once

#include <cmath>
#include <cstdint>

inline double vorn_math_round_half_even(double x)
{
    // 2^63: every double of this magnitude or more is an integer.
    constexpr double INTEGRAL_BOUND = 9223372036854775808.0;
    if (std::isnan(x) || std::fabs(x) >= INTEGRAL_BOUND)
        return x;
    if (static_cast<double>(static_cast<int64_t>(x)) == x)
        return x;
    double r = std::floor(x + 0.5);
    if (std::floor(x) + 0.5 == x && std::fmod(r, 2.0) != 0.0)
        r -= 1.0;
    return std::copysign(r, x);
}

// Math internal calls: each forwards to the platform math library, Round to the shared rounding
// (vm/math-round.h).
#include "vm/icalls/math-icalls.h"

#include "vm/icalls/math-round.h"

#include <cmath>
#include <cstdint>

// Generates the function bodies from the list in math-icalls.h, which is expanded once for double
// and once for float. Each list item picks a macro by argument shape, and that macro pastes class
// and name into the function's name: U(Ceiling, ceil) becomes ves_icall_System_Math_Ceiling,
// returning std::ceil(x).
#define VORN_MATH_DEFINE_U(cls, type, name, fn) \
    type ves_icall_System_##cls##_##name(type x) { return std::fn(x); }
#define VORN_MATH_DEFINE_B(cls, type, name, fn) \
    type ves_icall_System_##cls##_##name(type x, type y) { return std::fn(x, y); }
#define VORN_MATH_DEFINE_T(cls, type, name, fn) \
    type ves_icall_System_##cls##_##name(type x, type y, type z) { return std::fn(x, y, z); }
// The integral part is written through d, which must point to valid storage; the fraction is
// returned.
#define VORN_MATH_DEFINE_M(cls, type, name, fn) \
    type ves_icall_System_##cls##_##name(type x, type *d) { return std::fn(x, d); }
// These adapters fix class and type, because the list supplies only name and function. The float
// parameters make std::fn resolve to its float overload.
#define VORN_MATH_DEFINE_DOUBLE_U(name, fn) VORN_MATH_DEFINE_U(Math, double, name, fn)
#define VORN_MATH_DEFINE_DOUBLE_B(name, fn) VORN_MATH_DEFINE_B(Math, double, name, fn)
#define VORN_MATH_DEFINE_DOUBLE_T(name, fn) VORN_MATH_DEFINE_T(Math, double, name, fn)
#define VORN_MATH_DEFINE_DOUBLE_M(name, fn) VORN_MATH_DEFINE_M(Math, double, name, fn)
#define VORN_MATH_DEFINE_FLOAT_U(name, fn) VORN_MATH_DEFINE_U(MathF, float, name, fn)
#define VORN_MATH_DEFINE_FLOAT_B(name, fn) VORN_MATH_DEFINE_B(MathF, float, name, fn)
#define VORN_MATH_DEFINE_FLOAT_T(name, fn) VORN_MATH_DEFINE_T(MathF, float, name, fn)
#define VORN_MATH_DEFINE_FLOAT_M(name, fn) VORN_MATH_DEFINE_M(MathF, float, name, fn)

VORN_MATH_ICALLS(VORN_MATH_DEFINE_DOUBLE_U, VORN_MATH_DEFINE_DOUBLE_B, VORN_MATH_DEFINE_DOUBLE_T,
                 VORN_MATH_DEFINE_DOUBLE_M)
VORN_MATH_ICALLS(VORN_MATH_DEFINE_FLOAT_U, VORN_MATH_DEFINE_FLOAT_B, VORN_MATH_DEFINE_FLOAT_T,
                 VORN_MATH_DEFINE_FLOAT_M)

double ves_icall_System_Math_Round(double x) { return vorn_math_round_half_even(x); }

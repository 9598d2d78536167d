// The internal calls behind System.Math (double) and System.MathF (float): each forwards to the
// platform math library's function of the same meaning, except Round, which rounds half to even
// and keeps the sign of its argument. Square roots use the processor's square-root instruction.
#pragma once

// The functions both classes have, with the <cmath> function each forwards to (its float overload
// for MathF), by argument shape: U one argument, B two, T three, M a value and a pointer to the
// integral part.
#define VORN_MATH_ICALLS(U, B, T, M) \
    U(Acos, acos) U(Acosh, acosh) U(Asin, asin) \
    U(Asinh, asinh) U(Atan, atan) B(Atan2, atan2) U(Atanh, atanh) U(Cbrt, cbrt) U(Ceiling, ceil) U(Cos, cos) \
    U(Cosh, cosh) U(Exp, exp) U(Floor, floor) U(Log, log) U(Log10, log10) B(Pow, pow) U(Sin, sin) \
    U(Sinh, sinh) U(Sqrt, sqrt) U(Tan, tan) U(Tanh, tanh) B(FMod, fmod) M(ModF, modf) U(Log2, log2) \
    T(FusedMultiplyAdd, fma)

#define VORN_MATH_DECLARE_U(cls, type, name, fn) type ves_icall_System_##cls##_##name(type x);
#define VORN_MATH_DECLARE_B(cls, type, name, fn) \
    type ves_icall_System_##cls##_##name(type x, type y);
#define VORN_MATH_DECLARE_T(cls, type, name, fn) \
    type ves_icall_System_##cls##_##name(type x, type y, type z);
#define VORN_MATH_DECLARE_M(cls, type, name, fn) \
    type ves_icall_System_##cls##_##name(type x, type *d);
#define VORN_MATH_DOUBLE_U(name, fn) VORN_MATH_DECLARE_U(Math, double, name, fn)
#define VORN_MATH_DOUBLE_B(name, fn) VORN_MATH_DECLARE_B(Math, double, name, fn)
#define VORN_MATH_DOUBLE_T(name, fn) VORN_MATH_DECLARE_T(Math, double, name, fn)
#define VORN_MATH_DOUBLE_M(name, fn) VORN_MATH_DECLARE_M(Math, double, name, fn)
#define VORN_MATH_FLOAT_U(name, fn) VORN_MATH_DECLARE_U(MathF, float, name, fn)
#define VORN_MATH_FLOAT_B(name, fn) VORN_MATH_DECLARE_B(MathF, float, name, fn)
#define VORN_MATH_FLOAT_T(name, fn) VORN_MATH_DECLARE_T(MathF, float, name, fn)
#define VORN_MATH_FLOAT_M(name, fn) VORN_MATH_DECLARE_M(MathF, float, name, fn)

VORN_MATH_ICALLS(VORN_MATH_DOUBLE_U, VORN_MATH_DOUBLE_B, VORN_MATH_DOUBLE_T, VORN_MATH_DOUBLE_M)
VORN_MATH_ICALLS(VORN_MATH_FLOAT_U, VORN_MATH_FLOAT_B, VORN_MATH_FLOAT_T, VORN_MATH_FLOAT_M)
double ves_icall_System_Math_Round(double x);

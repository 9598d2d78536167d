// Math internal calls: each forwards to the platform math library, Round to the shared rounding
// (vm/math-round.h).
#include "vm/math-icalls.h"

#include "vm/math-round.h"

#include <cmath>
#include <cstdint>

// Thin, stateless wrappers: arguments go straight to the C math function and its result comes
// straight back, with no range check and no managed error raised here. Out-of-domain input
// therefore shows up as the library's NaN or infinity. The double group comes first, then the
// float group, which calls the f-suffixed functions so that the work stays in single precision.
double ves_icall_System_Math_Floor(double x)
{
    return floor(x);
}

// The quotient is truncated toward zero, so the result takes the sign of x: -7 and 3 give -1, not
// 2. A zero y gives NaN.
double ves_icall_System_Math_FMod(double x, double y)
{
    return fmod(x, y);
}

// Returns the fraction and writes the whole part through d, both with the sign of x: -3.75 returns
// -0.75 and stores -3. The pointer is not checked, so it must be writable.
double ves_icall_System_Math_ModF(double x, double *d)
{
    return modf(x, d);
}

double ves_icall_System_Math_Sin(double x)
{
    return sin(x);
}

double ves_icall_System_Math_Cos(double x)
{
    return cos(x);
}

// Unlike pow with an exponent of 1/3, this accepts negative input: -8 gives -2.
double ves_icall_System_Math_Cbrt(double x)
{
    return cbrt(x);
}

double ves_icall_System_Math_Tan(double x)
{
    return tan(x);
}

double ves_icall_System_Math_Sinh(double x)
{
    return sinh(x);
}

double ves_icall_System_Math_Cosh(double x)
{
    return cosh(x);
}

double ves_icall_System_Math_Tanh(double x)
{
    return tanh(x);
}

double ves_icall_System_Math_Acos(double x)
{
    return acos(x);
}

double ves_icall_System_Math_Acosh(double x)
{
    return acosh(x);
}

double ves_icall_System_Math_Asin(double x)
{
    return asin(x);
}

double ves_icall_System_Math_Asinh(double x)
{
    return asinh(x);
}

double ves_icall_System_Math_Atan(double x)
{
    return atan(x);
}

// Despite its name, x is the ordinate and y the abscissa, as atan2 takes them: (1, 0) gives pi/2.
// Swapping them would change the angle.
double ves_icall_System_Math_Atan2(double x, double y)
{
    return atan2(x, y);
}

double ves_icall_System_Math_Atanh(double x)
{
    return atanh(x);
}

double ves_icall_System_Math_Exp(double x)
{
    return exp(x);
}

double ves_icall_System_Math_Log(double x)
{
    return log(x);
}

double ves_icall_System_Math_Log10(double x)
{
    return log10(x);
}

double ves_icall_System_Math_Pow(double x, double y)
{
    return pow(x, y);
}

double ves_icall_System_Math_Sqrt(double x)
{
    // The builtin lets the compiler emit a square root instruction in place of a library call; a
    // negative x gives NaN.
    return __builtin_sqrt(x);
}

double ves_icall_System_Math_Ceiling(double x)
{
    return ceil(x);
}

double ves_icall_System_Math_Log2(double x)
{
    return log2(x);
}

// x * y + z is rounded once, at the end, so rewriting it as a separate multiply and add could
// change the last bits.
double ves_icall_System_Math_FusedMultiplyAdd(double x, double y, double z)
{
    return fma(x, y, z);
}

float ves_icall_System_MathF_Acos(float x)
{
    return acosf(x);
}

float ves_icall_System_MathF_Acosh(float x)
{
    return acoshf(x);
}

float ves_icall_System_MathF_Asin(float x)
{
    return asinf(x);
}

float ves_icall_System_MathF_Asinh(float x)
{
    return asinhf(x);
}

float ves_icall_System_MathF_Atan(float x)
{
    return atanf(x);
}

float ves_icall_System_MathF_Atan2(float x, float y)
{
    return atan2f(x, y);
}

float ves_icall_System_MathF_Atanh(float x)
{
    return atanhf(x);
}

float ves_icall_System_MathF_Cbrt(float x)
{
    return cbrtf(x);
}

float ves_icall_System_MathF_Ceiling(float x)
{
    return ceilf(x);
}

float ves_icall_System_MathF_Cos(float x)
{
    return cosf(x);
}

float ves_icall_System_MathF_Cosh(float x)
{
    return coshf(x);
}

float ves_icall_System_MathF_Exp(float x)
{
    return expf(x);
}

float ves_icall_System_MathF_Floor(float x)
{
    return floorf(x);
}

float ves_icall_System_MathF_Log(float x)
{
    return logf(x);
}

float ves_icall_System_MathF_Log10(float x)
{
    return log10f(x);
}

float ves_icall_System_MathF_Pow(float x, float y)
{
    return powf(x, y);
}

float ves_icall_System_MathF_Sin(float x)
{
    return sinf(x);
}

float ves_icall_System_MathF_Sinh(float x)
{
    return sinhf(x);
}

float ves_icall_System_MathF_Sqrt(float x)
{
    return __builtin_sqrtf(x);
}

float ves_icall_System_MathF_Tan(float x)
{
    return tanf(x);
}

float ves_icall_System_MathF_Tanh(float x)
{
    return tanhf(x);
}

float ves_icall_System_MathF_FMod(float x, float y)
{
    return fmodf(x, y);
}

// Here d points to a float, so four bytes are written, not the eight of the double version.
float ves_icall_System_MathF_ModF(float x, float *d)
{
    return modff(x, d);
}

float ves_icall_System_MathF_Log2(float x)
{
    return log2f(x);
}

float ves_icall_System_MathF_FusedMultiplyAdd(float x, float y, float z)
{
    return fmaf(x, y, z);
}

// Ties are settled in the shared routine, so a change to them belongs there.
double ves_icall_System_Math_Round(double x) { return vorn_math_round_half_even(x); }

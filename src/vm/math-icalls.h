// The internal calls behind System.Math (double) and System.MathF (float): each forwards to the
// platform math library's function of the same meaning, except Round, which rounds half to even
// and keeps the sign of its argument. Square roots use the processor's square-root instruction.
//
// VORN_MATH_ICALL_ENTRY prefixes each declaration: the internal-call table declares them weak,
// so binaries that run on a stand-in of the runtime core see these entries empty.
#pragma once

#ifndef VORN_MATH_ICALL_ENTRY
#define VORN_MATH_ICALL_ENTRY
#endif

// Declares the native entry points that managed math calls bind to, one set working on double and
// one on float. Arguments and results travel by value, except that the two ModF entries also write
// through a pointer. No signature carries an error, so input outside a function's domain shows up
// as NaN or infinity in the result. The first include in a translation unit fixes the prefix,
// because later includes are skipped.
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_Floor(double x);
// The quotient is truncated, so the result takes the sign of x: FMod(-5.5, 2) is -1.5, not 0.5.
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_FMod(double x, double y);
// Splits x into two parts that both carry its sign: for -3.75 the result is -0.75 and *d receives
// -3. d must point to writable storage.
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_ModF(double x, double *d);
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_Sin(double x);
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_Cos(double x);
// Accepts negative input: the cube root of -8 is -2, where Pow(-8, 1.0 / 3) gives NaN.
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_Cbrt(double x);
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_Tan(double x);
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_Sinh(double x);
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_Cosh(double x);
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_Tanh(double x);
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_Acos(double x);
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_Acosh(double x);
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_Asin(double x);
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_Asinh(double x);
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_Atan(double x);
// The first argument is the ordinate, as in C and System.Math, although it is named x here:
// Atan2(1, 0) is half of pi and Atan2(0, 1) is 0.
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_Atan2(double x, double y);
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_Atanh(double x);
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_Exp(double x);
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_Log(double x);
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_Log10(double x);
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_Pow(double x, double y);
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_Sqrt(double x);
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_Ceiling(double x);
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_Log2(double x);
// Rounds once, after the exact product and sum, so low bits that a separate multiplication would
// drop still count.
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_FusedMultiplyAdd(double x, double y, double z);

VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_Acos(float x);
VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_Acosh(float x);
VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_Asin(float x);
VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_Asinh(float x);
VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_Atan(float x);
VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_Atan2(float x, float y);
VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_Atanh(float x);
VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_Cbrt(float x);
VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_Ceiling(float x);
VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_Cos(float x);
VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_Cosh(float x);
VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_Exp(float x);
VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_Floor(float x);
VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_Log(float x);
VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_Log10(float x);
VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_Pow(float x, float y);
VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_Sin(float x);
VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_Sinh(float x);
VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_Sqrt(float x);
VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_Tan(float x);
VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_Tanh(float x);
VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_FMod(float x, float y);
VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_ModF(float x, float *d);
VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_Log2(float x);
VORN_MATH_ICALL_ENTRY float ves_icall_System_MathF_FusedMultiplyAdd(float x, float y, float z);

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. A small negative such as -0.4 gives
// -0.0.
VORN_MATH_ICALL_ENTRY double ves_icall_System_Math_Round(double x);

// The internal calls behind System.Math (double) and System.MathF (float): each forwards to the
// platform math library's function of the same meaning, except Round, which rounds half to even
// and keeps the sign of its argument. Square roots use the processor's square-root instruction.
#pragma once

double ves_icall_System_Math_Floor(double x);
double ves_icall_System_Math_FMod(double x, double y);
double ves_icall_System_Math_ModF(double x, double *d);
double ves_icall_System_Math_Sin(double x);
double ves_icall_System_Math_Cos(double x);
double ves_icall_System_Math_Cbrt(double x);
double ves_icall_System_Math_Tan(double x);
double ves_icall_System_Math_Sinh(double x);
double ves_icall_System_Math_Cosh(double x);
double ves_icall_System_Math_Tanh(double x);
double ves_icall_System_Math_Acos(double x);
double ves_icall_System_Math_Acosh(double x);
double ves_icall_System_Math_Asin(double x);
double ves_icall_System_Math_Asinh(double x);
double ves_icall_System_Math_Atan(double x);
double ves_icall_System_Math_Atan2(double x, double y);
double ves_icall_System_Math_Atanh(double x);
double ves_icall_System_Math_Exp(double x);
double ves_icall_System_Math_Log(double x);
double ves_icall_System_Math_Log10(double x);
double ves_icall_System_Math_Pow(double x, double y);
double ves_icall_System_Math_Sqrt(double x);
double ves_icall_System_Math_Ceiling(double x);
double ves_icall_System_Math_Log2(double x);
double ves_icall_System_Math_FusedMultiplyAdd(double x, double y, double z);

float ves_icall_System_MathF_Acos(float x);
float ves_icall_System_MathF_Acosh(float x);
float ves_icall_System_MathF_Asin(float x);
float ves_icall_System_MathF_Asinh(float x);
float ves_icall_System_MathF_Atan(float x);
float ves_icall_System_MathF_Atan2(float x, float y);
float ves_icall_System_MathF_Atanh(float x);
float ves_icall_System_MathF_Cbrt(float x);
float ves_icall_System_MathF_Ceiling(float x);
float ves_icall_System_MathF_Cos(float x);
float ves_icall_System_MathF_Cosh(float x);
float ves_icall_System_MathF_Exp(float x);
float ves_icall_System_MathF_Floor(float x);
float ves_icall_System_MathF_Log(float x);
float ves_icall_System_MathF_Log10(float x);
float ves_icall_System_MathF_Pow(float x, float y);
float ves_icall_System_MathF_Sin(float x);
float ves_icall_System_MathF_Sinh(float x);
float ves_icall_System_MathF_Sqrt(float x);
float ves_icall_System_MathF_Tan(float x);
float ves_icall_System_MathF_Tanh(float x);
float ves_icall_System_MathF_FMod(float x, float y);
float ves_icall_System_MathF_ModF(float x, float *d);
float ves_icall_System_MathF_Log2(float x);
float ves_icall_System_MathF_FusedMultiplyAdd(float x, float y, float z);

double ves_icall_System_Math_Round(double x);

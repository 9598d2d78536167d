// Multiplications whose operands differ in width: a float32 value (conv.r4) beside a float64 one
// on either side, and an int32 beside a native int on either side. The int32 comes from a 32-bit
// subtraction, whose register form leaves the upper half zero, so a missing sign extension shows
// as a wrong product for negative values.
.class public auto ansi abstract sealed MulWiden.K extends [System.Private.CoreLib]System.Object
{
  .method public static float64 R8TimesR4(float64 a, int64 b) cil managed noinlining { ldarg.0 ldarg.1 conv.r4 mul ret }
  .method public static float64 R4TimesR8(float64 a, int64 b) cil managed noinlining { ldarg.1 conv.r4 ldarg.0 mul ret }
  .method public static float64 R4TimesR8Const(int64 b) cil managed noinlining { ldarg.0 conv.r4 ldc.r8 2147483648.0 mul ret }
  .method public static native int NintTimesI4(native int a, int32 b) cil managed noinlining { ldarg.0 ldc.i4.0 ldarg.1 sub mul ret }
  .method public static native int I4TimesNint(native int a, int32 b) cil managed noinlining { ldc.i4.0 ldarg.1 sub ldarg.0 mul ret }
  .method public static native int NintTimesI4Const(native int a) cil managed noinlining { ldarg.0 ldc.i4.m1 mul ret }
}

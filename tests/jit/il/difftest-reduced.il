// Methods reduced from programs of the differential test that once failed, each the smallest IL
// that showed the fault or pins the result a generated program depends on.
//  - AddSubWrap: an int32 add of an immediate followed by a subtraction of one; the two combine
//    into one immediate, which must stay within 32 bits.
//  - R4Sub, R4SubConst, R4Add: float32 operands (conv.r4) combined with each other are float32
//    arithmetic, rounded to float32; R4SubR8 widens the float32 to meet a float64.
.class public auto ansi abstract sealed Reduced.K extends [System.Private.CoreLib]System.Object
{
  .method public static int32 AddSubWrap(int32 a) cil managed noinlining
  { ldc.i4 7 ldarg.0 ldc.i4 2147483647 add ldc.i4 -1000885054 sub ldc.i4 31 and shr.un ret }
  .method public static int32 SubAddWrap(int32 a) cil managed noinlining
  { ldarg.0 ldc.i4 -2147483648 sub ldc.i4 2147483647 add ret }
  .method public static float64 R4Sub(int64 a, int64 b) cil managed noinlining
  { ldarg.1 ldarg.0 sub conv.r4 ldc.r8 -1.5 conv.r4 sub ret }
  .method public static float64 R4SubConst(int32 a) cil managed noinlining
  { ldc.i4 696431824 conv.r4 ldarg.0 conv.r4 sub ret }
  .method public static float64 R4Add(int64 a) cil managed noinlining
  { ldarg.0 conv.r4 ldc.i4 -2147483648 conv.r8 conv.r4 add ret }
  .method public static float64 R4SubR8(int64 a) cil managed noinlining
  { ldarg.0 conv.r4 ldc.r8 -1.5 sub ret }
}

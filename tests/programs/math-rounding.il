// Math.Round, Floor and Ceiling of doubles, called directly (expanded inline when the processor
// has the rounding instruction) and through a function pointer (the internal call): for every
// value of the table both results must carry the bits of the expected result, so halves round to
// even, negative values keep their sign down to -0, and NaN and the infinities pass unchanged.
// The value table's row i is checked with number 10 * i + 1 (Round), + 2 (Floor), + 3 (Ceiling);
// a mismatch returns that number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'math-rounding' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int64 Bits(float64 x) cil managed
  {
    .locals init (float64 v)
    ldarg.0 stloc.0 ldloca.s v ldind.i8 ret
  }
  // 0 when got, through a pointer and direct, both have the expected bits; else the check number.
  .method public static int32 Same(int32 check, float64 direct, float64 pointer, float64 expected) cil managed
  {
    ldarg.1 call int64 Program::Bits(float64) ldarg.3 call int64 Program::Bits(float64) bne.un BAD
    ldarg.2 call int64 Program::Bits(float64) ldarg.3 call int64 Program::Bits(float64) bne.un BAD
    ldc.i4.0 ret
  BAD: ldarg.0 ret
  }
  // One row: x with its expected Round, Floor and Ceiling.
  .method public static int32 Row(int32 row, float64 x, float64 round, float64 floor, float64 ceiling) cil managed
  {
    .locals init (int32 r)
    ldarg.0 ldc.i4.s 10 mul ldc.i4.1 add
    ldarg.1 call float64 [System.Private.CoreLib]System.Math::Round(float64)
    ldarg.1 ldftn float64 [System.Private.CoreLib]System.Math::Round(float64) calli float64(float64)
    ldarg.2 call int32 Program::Same(int32, float64, float64, float64) dup stloc.0 brtrue OUT
    ldarg.0 ldc.i4.s 10 mul ldc.i4.2 add
    ldarg.1 call float64 [System.Private.CoreLib]System.Math::Floor(float64)
    ldarg.1 ldftn float64 [System.Private.CoreLib]System.Math::Floor(float64) calli float64(float64)
    ldarg.3 call int32 Program::Same(int32, float64, float64, float64) dup stloc.0 brtrue OUT
    ldarg.0 ldc.i4.s 10 mul ldc.i4.3 add
    ldarg.1 call float64 [System.Private.CoreLib]System.Math::Ceiling(float64)
    ldarg.1 ldftn float64 [System.Private.CoreLib]System.Math::Ceiling(float64) calli float64(float64)
    ldarg.s ceiling call int32 Program::Same(int32, float64, float64, float64) stloc.0
  OUT: ldloc.0 ret
  }
  // Rounding inside a loop keeps values in registers across iterations: the sum of Round(i / 2)
  // and Floor(i / 4) and Ceiling(-i / 4) for i in 0..99 is 2475 (ties to even).
  .method public static float64 LoopSum() cil managed
  {
    .locals init (int32 i, float64 sum)
    ldc.r8 0.0 stloc.1
    ldc.i4.0 stloc.0
  LOOP: ldloc.0 ldc.i4.s 100 bge END
    ldloc.1 ldloc.0 conv.r8 ldc.r8 0.5 mul call float64 [System.Private.CoreLib]System.Math::Round(float64)
    ldloc.0 conv.r8 ldc.r8 0.25 mul call float64 [System.Private.CoreLib]System.Math::Floor(float64) add
    ldloc.0 conv.r8 ldc.r8 -0.25 mul call float64 [System.Private.CoreLib]System.Math::Ceiling(float64) add
    add stloc.1
    ldloc.0 ldc.i4.1 add stloc.0 br LOOP
  END: ldloc.1 ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (int32 r)
    ldc.i4.0 ldc.r8 0.5 ldc.r8 0.0 ldc.r8 0.0 ldc.r8 1.0 call int32 Program::Row(int32, float64, float64, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.1 ldc.r8 1.5 ldc.r8 2.0 ldc.r8 1.0 ldc.r8 2.0 call int32 Program::Row(int32, float64, float64, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.2 ldc.r8 2.5 ldc.r8 2.0 ldc.r8 2.0 ldc.r8 3.0 call int32 Program::Row(int32, float64, float64, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.3 ldc.r8 -0.5 ldc.r8 float64(0x8000000000000000) ldc.r8 -1.0 ldc.r8 float64(0x8000000000000000) call int32 Program::Row(int32, float64, float64, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.4 ldc.r8 -1.5 ldc.r8 -2.0 ldc.r8 -2.0 ldc.r8 -1.0 call int32 Program::Row(int32, float64, float64, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.5 ldc.r8 -2.5 ldc.r8 -2.0 ldc.r8 -3.0 ldc.r8 -2.0 call int32 Program::Row(int32, float64, float64, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.6 ldc.r8 float64(0x8000000000000000) ldc.r8 float64(0x8000000000000000) ldc.r8 float64(0x8000000000000000) ldc.r8 float64(0x8000000000000000) call int32 Program::Row(int32, float64, float64, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.7 ldc.r8 0.0 ldc.r8 0.0 ldc.r8 0.0 ldc.r8 0.0 call int32 Program::Row(int32, float64, float64, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.8 ldc.r8 -0.3 ldc.r8 float64(0x8000000000000000) ldc.r8 -1.0 ldc.r8 float64(0x8000000000000000) call int32 Program::Row(int32, float64, float64, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.s 9 ldc.r8 2.7 ldc.r8 3.0 ldc.r8 2.0 ldc.r8 3.0 call int32 Program::Row(int32, float64, float64, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.s 10 ldc.r8 -2.7 ldc.r8 -3.0 ldc.r8 -3.0 ldc.r8 -2.0 call int32 Program::Row(int32, float64, float64, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.s 11 ldc.r8 4503599627370495.5 ldc.r8 4503599627370496.0 ldc.r8 4503599627370495.0 ldc.r8 4503599627370496.0 call int32 Program::Row(int32, float64, float64, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.s 12 ldc.r8 1e300 ldc.r8 1e300 ldc.r8 1e300 ldc.r8 1e300 call int32 Program::Row(int32, float64, float64, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.s 13 ldc.r8 float64(0x7FF0000000000000) ldc.r8 float64(0x7FF0000000000000) ldc.r8 float64(0x7FF0000000000000) ldc.r8 float64(0x7FF0000000000000) call int32 Program::Row(int32, float64, float64, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.s 14 ldc.r8 float64(0xFFF0000000000000) ldc.r8 float64(0xFFF0000000000000) ldc.r8 float64(0xFFF0000000000000) ldc.r8 float64(0xFFF0000000000000) call int32 Program::Row(int32, float64, float64, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.s 15 ldc.r8 float64(0x7FF8000000000000) ldc.r8 float64(0x7FF8000000000000) ldc.r8 float64(0x7FF8000000000000) ldc.r8 float64(0x7FF8000000000000) call int32 Program::Row(int32, float64, float64, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.s 16 ldc.r8 4.9406564584124654e-324 ldc.r8 0.0 ldc.r8 0.0 ldc.r8 1.0 call int32 Program::Row(int32, float64, float64, float64, float64) dup stloc.0 brtrue FAIL
    // The largest double below one half, and its negation: no tie, so round toward zero.
    ldc.i4.s 17 ldc.r8 float64(0x3FDFFFFFFFFFFFFF) ldc.r8 0.0 ldc.r8 0.0 ldc.r8 1.0 call int32 Program::Row(int32, float64, float64, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.s 18 ldc.r8 float64(0xBFDFFFFFFFFFFFFF) ldc.r8 float64(0x8000000000000000) ldc.r8 -1.0 ldc.r8 float64(0x8000000000000000) call int32 Program::Row(int32, float64, float64, float64, float64) dup stloc.0 brtrue FAIL
    call float64 Program::LoopSum() ldc.r8 2475.0 beq OK
    ldc.i4 200 ret
  OK: ldc.i4.s 100 ret
  FAIL: ldloc.0 ret
  }
}

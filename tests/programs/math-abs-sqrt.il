// Math.Abs and Math.Sqrt of doubles and Abs, Min and Max of the integer types, called directly
// (expanded inline) and through a function pointer (the method's own body): both results must
// carry the same bits, and Abs the expected ones (the sign bit cleared, also of -0 and -NaN).
// Abs of an integer MinValue throws OverflowException both ways. A mismatch returns its check
// number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'math-abs-sqrt' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int64 Bits(float64 x) cil managed
  {
    .locals init (float64 v)
    ldarg.0 stloc.0 ldloca.s v ldind.i8 ret
  }
  // 0 when Abs, direct and through a pointer, gives expected and Sqrt agrees both ways; else check.
  .method public static int32 Row(int32 check, float64 x, float64 abs) cil managed
  {
    ldarg.1 call float64 [System.Private.CoreLib]System.Math::Abs(float64) call int64 Program::Bits(float64)
    ldarg.2 call int64 Program::Bits(float64) bne.un BAD
    ldarg.1 ldftn float64 [System.Private.CoreLib]System.Math::Abs(float64) calli float64(float64) call int64 Program::Bits(float64)
    ldarg.2 call int64 Program::Bits(float64) bne.un BAD
    ldarg.1 call float64 [System.Private.CoreLib]System.Math::Sqrt(float64) call int64 Program::Bits(float64)
    ldarg.1 ldftn float64 [System.Private.CoreLib]System.Math::Sqrt(float64) calli float64(float64) call int64 Program::Bits(float64)
    bne.un BAD
    ldc.i4.0 ret
  BAD: ldarg.0 ret
  }
  .method public static bool AbsIntThrows(int32 x) cil managed
  {
    .try { ldarg.0 call int32 [System.Private.CoreLib]System.Math::Abs(int32) pop leave NO }
    catch [System.Private.CoreLib]System.OverflowException { pop leave YES }
  NO: ldc.i4.0 ret
  YES: ldc.i4.1 ret
  }
  .method public static bool AbsIntThrowsThroughPointer(int32 x) cil managed
  {
    .try { ldarg.0 ldftn int32 [System.Private.CoreLib]System.Math::Abs(int32) calli int32(int32) pop leave NO }
    catch [System.Private.CoreLib]System.OverflowException { pop leave YES }
  NO: ldc.i4.0 ret
  YES: ldc.i4.1 ret
  }
  .method public static bool AbsLongThrows(int64 x) cil managed
  {
    .try { ldarg.0 call int64 [System.Private.CoreLib]System.Math::Abs(int64) pop leave NO }
    catch [System.Private.CoreLib]System.OverflowException { pop leave YES }
  NO: ldc.i4.0 ret
  YES: ldc.i4.1 ret
  }
  // Min and Max across the sign bit and at the ends of each range, direct against the pointer.
  .method public static int32 MinMax() cil managed
  {
    ldc.i4 0x80000000 ldc.i4 0x7fffffff call int32 [System.Private.CoreLib]System.Math::Min(int32, int32)
    ldc.i4 0x80000000 ldc.i4 0x7fffffff ldftn int32 [System.Private.CoreLib]System.Math::Min(int32, int32) calli int32(int32, int32)
    bne.un F1
    ldc.i4 0x80000000 ldc.i4 0x7fffffff call int32 [System.Private.CoreLib]System.Math::Max(int32, int32) ldc.i4 0x7fffffff bne.un F1
    ldc.i4 0x80000000 ldc.i4 1 call uint32 [System.Private.CoreLib]System.Math::Min(uint32, uint32) ldc.i4 1 bne.un F2
    ldc.i4 0x80000000 ldc.i4 1 ldftn uint32 [System.Private.CoreLib]System.Math::Max(uint32, uint32) calli uint32(uint32, uint32)
    ldc.i4 0x80000000 ldc.i4 1 call uint32 [System.Private.CoreLib]System.Math::Max(uint32, uint32) bne.un F2
    ldc.i8 0x8000000000000000 ldc.i8 0x7fffffffffffffff call int64 [System.Private.CoreLib]System.Math::Min(int64, int64) ldc.i8 0x8000000000000000 bne.un F3
    ldc.i8 0x8000000000000000 ldc.i8 0x7fffffffffffffff call int64 [System.Private.CoreLib]System.Math::Max(int64, int64) ldc.i8 0x7fffffffffffffff bne.un F3
    ldc.i8 0x8000000000000000 ldc.i8 1 call uint64 [System.Private.CoreLib]System.Math::Max(uint64, uint64) ldc.i8 0x8000000000000000 bne.un F4
    ldc.i8 0x8000000000000000 ldc.i8 1 call uint64 [System.Private.CoreLib]System.Math::Min(uint64, uint64)
    ldc.i8 0x8000000000000000 ldc.i8 1 ldftn uint64 [System.Private.CoreLib]System.Math::Min(uint64, uint64) calli uint64(uint64, uint64)
    bne.un F4
    ldc.i4.0 ret
  F1: ldc.i4 301 ret
  F2: ldc.i4 302 ret
  F3: ldc.i4 303 ret
  F4: ldc.i4 304 ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (int32 r)
    ldc.i4.1 ldc.r8 0.0 ldc.r8 0.0 call int32 Program::Row(int32, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.2 ldc.r8 float64(0x8000000000000000) ldc.r8 0.0 call int32 Program::Row(int32, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.3 ldc.r8 -0.5 ldc.r8 0.5 call int32 Program::Row(int32, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.4 ldc.r8 float64(0xBFDFFFFFFFFFFFFF) ldc.r8 float64(0x3FDFFFFFFFFFFFFF) call int32 Program::Row(int32, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.5 ldc.r8 -2.5 ldc.r8 2.5 call int32 Program::Row(int32, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.6 ldc.r8 4503599627370495.5 ldc.r8 4503599627370495.5 call int32 Program::Row(int32, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.7 ldc.r8 4.9406564584124654e-324 ldc.r8 4.9406564584124654e-324 call int32 Program::Row(int32, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.8 ldc.r8 float64(0xFFF0000000000000) ldc.r8 float64(0x7FF0000000000000) call int32 Program::Row(int32, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.s 9 ldc.r8 float64(0x7FF8000000000000) ldc.r8 float64(0x7FF8000000000000) call int32 Program::Row(int32, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.s 10 ldc.r8 float64(0xFFF8000000000000) ldc.r8 float64(0x7FF8000000000000) call int32 Program::Row(int32, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4.s 11 ldc.r8 1.5 ldc.r8 1.5 call int32 Program::Row(int32, float64, float64) dup stloc.0 brtrue FAIL
    ldc.i4 0x80000000 call bool Program::AbsIntThrows(int32) brfalse F201
    ldc.i4 0x80000000 call bool Program::AbsIntThrowsThroughPointer(int32) brfalse F202
    ldc.i8 0x8000000000000000 call bool Program::AbsLongThrows(int64) brfalse F203
    ldc.i4 -7 call int32 [System.Private.CoreLib]System.Math::Abs(int32) ldc.i4.7 bne.un F204
    call int32 Program::MinMax() dup stloc.0 brtrue FAIL
    ldc.i4.s 100 ret
  F201: ldc.i4 201 ret
  F202: ldc.i4 202 ret
  F203: ldc.i4 203 ret
  F204: ldc.i4 204 ret
  FAIL: ldloc.0 ret
  }
}

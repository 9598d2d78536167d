// System.Numerics.BitOperations (leading and trailing zero counts, population counts, base-2
// logarithms, rotations by any count), Math.ScaleB and MathF.ScaleB at the edges of the exponent
// range (overflow, subnormal results rounded once, ties to even, huge counts, signed zero, NaN),
// and MathF.Abs, Min and Max. Each check compares exact bits; a mismatch returns its check
// number (1 upward), 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'bit-operations' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int64 Bits(float64 x) cil managed
  { .locals init (float64 v) ldarg.0 stloc.0 ldloca.s v ldind.i8 ret }
  .method public static float64 FromBits(int64 b) cil managed
  { .locals init (int64 v) ldarg.0 stloc.0 ldloca.s v ldind.r8 ret }
  .method public static int32 BitsF(float32 x) cil managed
  { .locals init (float32 v) ldarg.0 stloc.0 ldloca.s v ldind.i4 ret }
  .method public static float32 FromBitsF(int32 b) cil managed
  { .locals init (int32 v) ldarg.0 stloc.0 ldloca.s v ldind.r4 ret }
  .method public static int32 IsNaN(float64 x) cil managed
  { ldarg.0 ldarg.0 ceq ldc.i4.0 ceq ret }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (int32 failed)
    ldc.i4 1 stloc.0 ldc.i4 0 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::LeadingZeroCount(uint32) ldc.i4 32 bne.un FAIL
    ldc.i4 2 stloc.0 ldc.i4 1 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::LeadingZeroCount(uint32) ldc.i4 31 bne.un FAIL
    ldc.i4 3 stloc.0 ldc.i4 -2147483648 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::LeadingZeroCount(uint32) ldc.i4 0 bne.un FAIL
    ldc.i4 4 stloc.0 ldc.i4 65535 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::LeadingZeroCount(uint32) ldc.i4 16 bne.un FAIL
    ldc.i4 5 stloc.0 ldc.i8 0 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::LeadingZeroCount(uint64) ldc.i4 64 bne.un FAIL
    ldc.i4 6 stloc.0 ldc.i8 1 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::LeadingZeroCount(uint64) ldc.i4 63 bne.un FAIL
    ldc.i4 7 stloc.0 ldc.i8 67553994410557440 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::LeadingZeroCount(uint64) ldc.i4 8 bne.un FAIL
    ldc.i4 8 stloc.0 ldc.i8 -9223372036854775808 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::LeadingZeroCount(uint64) ldc.i4 0 bne.un FAIL
    ldc.i4 9 stloc.0 ldc.i4.1 conv.u call int32 [System.Private.CoreLib]System.Numerics.BitOperations::LeadingZeroCount(native uint) ldc.i4 63 bne.un FAIL
    ldc.i4 10 stloc.0 ldc.i4 0 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::PopCount(uint32) ldc.i4 0 bne.un FAIL
    ldc.i4 11 stloc.0 ldc.i4 -1 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::PopCount(uint32) ldc.i4 32 bne.un FAIL
    ldc.i4 12 stloc.0 ldc.i4 -2147483647 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::PopCount(uint32) ldc.i4 2 bne.un FAIL
    ldc.i4 13 stloc.0 ldc.i8 -1085102592571150096 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::PopCount(uint64) ldc.i4 32 bne.un FAIL
    ldc.i4 14 stloc.0 ldc.i8 -1 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::PopCount(uint64) ldc.i4 64 bne.un FAIL
    ldc.i4 15 stloc.0 ldc.i4.7 conv.u call int32 [System.Private.CoreLib]System.Numerics.BitOperations::PopCount(native uint) ldc.i4 3 bne.un FAIL
    ldc.i4 16 stloc.0 ldc.i4 0 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::Log2(uint32) ldc.i4 0 bne.un FAIL
    ldc.i4 17 stloc.0 ldc.i4 1 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::Log2(uint32) ldc.i4 0 bne.un FAIL
    ldc.i4 18 stloc.0 ldc.i4 1000 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::Log2(uint32) ldc.i4 9 bne.un FAIL
    ldc.i4 19 stloc.0 ldc.i4 -2147483648 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::Log2(uint32) ldc.i4 31 bne.un FAIL
    ldc.i4 20 stloc.0 ldc.i8 -9223372036854775808 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::Log2(uint64) ldc.i4 63 bne.un FAIL
    ldc.i4 21 stloc.0 ldc.i8 1099511627781 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::Log2(uint64) ldc.i4 40 bne.un FAIL
    ldc.i4 22 stloc.0 ldc.i8 1099511627776 conv.u call int32 [System.Private.CoreLib]System.Numerics.BitOperations::Log2(native uint) ldc.i4 40 bne.un FAIL
    ldc.i4 23 stloc.0 ldc.i4 0 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::TrailingZeroCount(int32) ldc.i4 32 bne.un FAIL
    ldc.i4 24 stloc.0 ldc.i4 -2147483648 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::TrailingZeroCount(int32) ldc.i4 31 bne.un FAIL
    ldc.i4 25 stloc.0 ldc.i4 12 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::TrailingZeroCount(int32) ldc.i4 2 bne.un FAIL
    ldc.i4 26 stloc.0 ldc.i4 0 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::TrailingZeroCount(uint32) ldc.i4 32 bne.un FAIL
    ldc.i4 27 stloc.0 ldc.i4 8 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::TrailingZeroCount(uint32) ldc.i4 3 bne.un FAIL
    ldc.i4 28 stloc.0 ldc.i8 0 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::TrailingZeroCount(int64) ldc.i4 64 bne.un FAIL
    ldc.i4 29 stloc.0 ldc.i8 -9223372036854775808 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::TrailingZeroCount(int64) ldc.i4 63 bne.un FAIL
    ldc.i4 30 stloc.0 ldc.i8 0 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::TrailingZeroCount(uint64) ldc.i4 64 bne.un FAIL
    ldc.i4 31 stloc.0 ldc.i8 1099511627776 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::TrailingZeroCount(uint64) ldc.i4 40 bne.un FAIL
    ldc.i4 32 stloc.0 ldc.i4 -2147483647 ldc.i4 1 call uint32 [System.Private.CoreLib]System.Numerics.BitOperations::RotateLeft(uint32, int32) ldc.i4 3 bne.un FAIL
    ldc.i4 33 stloc.0 ldc.i4 -2147483647 ldc.i4 1 call uint32 [System.Private.CoreLib]System.Numerics.BitOperations::RotateRight(uint32, int32) ldc.i4 -1073741824 bne.un FAIL
    ldc.i4 34 stloc.0 ldc.i4 305419896 ldc.i4 36 call uint32 [System.Private.CoreLib]System.Numerics.BitOperations::RotateLeft(uint32, int32) ldc.i4 591751041 bne.un FAIL
    ldc.i4 35 stloc.0 ldc.i4 305419896 ldc.i4 36 call uint32 [System.Private.CoreLib]System.Numerics.BitOperations::RotateRight(uint32, int32) ldc.i4 -2128394905 bne.un FAIL
    ldc.i4 36 stloc.0 ldc.i4 305419896 ldc.i4 0 call uint32 [System.Private.CoreLib]System.Numerics.BitOperations::RotateLeft(uint32, int32) ldc.i4 305419896 bne.un FAIL
    ldc.i4 37 stloc.0 ldc.i4 305419896 ldc.i4 0 call uint32 [System.Private.CoreLib]System.Numerics.BitOperations::RotateRight(uint32, int32) ldc.i4 305419896 bne.un FAIL
    ldc.i4 38 stloc.0 ldc.i4 1 ldc.i4 -1 call uint32 [System.Private.CoreLib]System.Numerics.BitOperations::RotateLeft(uint32, int32) ldc.i4 -2147483648 bne.un FAIL
    ldc.i4 39 stloc.0 ldc.i4 1 ldc.i4 -1 call uint32 [System.Private.CoreLib]System.Numerics.BitOperations::RotateRight(uint32, int32) ldc.i4 2 bne.un FAIL
    ldc.i4 40 stloc.0 ldc.i8 -9223372036854775807 ldc.i4 1 call uint64 [System.Private.CoreLib]System.Numerics.BitOperations::RotateLeft(uint64, int32) ldc.i8 3 bne.un FAIL
    ldc.i4 41 stloc.0 ldc.i8 -9223372036854775807 ldc.i4 1 call uint64 [System.Private.CoreLib]System.Numerics.BitOperations::RotateRight(uint64, int32) ldc.i8 -4611686018427387904 bne.un FAIL
    ldc.i4 42 stloc.0 ldc.i8 1 ldc.i4 65 call uint64 [System.Private.CoreLib]System.Numerics.BitOperations::RotateLeft(uint64, int32) ldc.i8 2 bne.un FAIL
    ldc.i4 43 stloc.0 ldc.i8 1 ldc.i4 65 call uint64 [System.Private.CoreLib]System.Numerics.BitOperations::RotateRight(uint64, int32) ldc.i8 -9223372036854775808 bne.un FAIL
    ldc.i4 44 stloc.0 ldc.i8 81985529216486895 ldc.i4 -8 call uint64 [System.Private.CoreLib]System.Numerics.BitOperations::RotateLeft(uint64, int32) ldc.i8 -1224658842671273011 bne.un FAIL
    ldc.i4 45 stloc.0 ldc.i8 81985529216486895 ldc.i4 -8 call uint64 [System.Private.CoreLib]System.Numerics.BitOperations::RotateRight(uint64, int32) ldc.i8 2541551405711093505 bne.un FAIL
    ldc.i4 46 stloc.0 ldc.i8 4607182418800017408 call float64 Program::FromBits(int64) ldc.i4 1023 call float64 [System.Private.CoreLib]System.Math::ScaleB(float64, int32) call int64 Program::Bits(float64) ldc.i8 9214364837600034816 bne.un FAIL
    ldc.i4 47 stloc.0 ldc.i8 4607182418800017408 call float64 Program::FromBits(int64) ldc.i4 1024 call float64 [System.Private.CoreLib]System.Math::ScaleB(float64, int32) call int64 Program::Bits(float64) ldc.i8 9218868437227405312 bne.un FAIL
    ldc.i4 48 stloc.0 ldc.i8 4607182418800017408 call float64 Program::FromBits(int64) ldc.i4 -1074 call float64 [System.Private.CoreLib]System.Math::ScaleB(float64, int32) call int64 Program::Bits(float64) ldc.i8 1 bne.un FAIL
    ldc.i4 49 stloc.0 ldc.i8 4607182418800017408 call float64 Program::FromBits(int64) ldc.i4 -1075 call float64 [System.Private.CoreLib]System.Math::ScaleB(float64, int32) call int64 Program::Bits(float64) ldc.i8 0 bne.un FAIL
    ldc.i4 50 stloc.0 ldc.i8 4613937818241073152 call float64 Program::FromBits(int64) ldc.i4 -1075 call float64 [System.Private.CoreLib]System.Math::ScaleB(float64, int32) call int64 Program::Bits(float64) ldc.i8 2 bne.un FAIL
    ldc.i4 51 stloc.0 ldc.i8 9110782046170513408 call float64 Program::FromBits(int64) ldc.i4 -2000 call float64 [System.Private.CoreLib]System.Math::ScaleB(float64, int32) call int64 Program::Bits(float64) ldc.i8 103582791429521408 bne.un FAIL
    ldc.i4 52 stloc.0 ldc.i8 1 call float64 Program::FromBits(int64) ldc.i4 2000 call float64 [System.Private.CoreLib]System.Math::ScaleB(float64, int32) call int64 Program::Bits(float64) ldc.i8 8777515673745096704 bne.un FAIL
    ldc.i4 53 stloc.0 ldc.i8 -9223372036854775808 call float64 Program::FromBits(int64) ldc.i4 10 call float64 [System.Private.CoreLib]System.Math::ScaleB(float64, int32) call int64 Program::Bits(float64) ldc.i8 -9223372036854775808 bne.un FAIL
    ldc.i4 54 stloc.0 ldc.i8 4607182418800017408 call float64 Program::FromBits(int64) ldc.i4 -2147483648 call float64 [System.Private.CoreLib]System.Math::ScaleB(float64, int32) call int64 Program::Bits(float64) ldc.i8 0 bne.un FAIL
    ldc.i4 55 stloc.0 ldc.i8 4607182418800017408 call float64 Program::FromBits(int64) ldc.i4 2147483647 call float64 [System.Private.CoreLib]System.Math::ScaleB(float64, int32) call int64 Program::Bits(float64) ldc.i8 9218868437227405312 bne.un FAIL
    ldc.i4 56 stloc.0 ldc.i8 4609434218613702656 call float64 Program::FromBits(int64) ldc.i4 3 call float64 [System.Private.CoreLib]System.Math::ScaleB(float64, int32) call int64 Program::Bits(float64) ldc.i8 4622945017495814144 bne.un FAIL
    ldc.i4 57 stloc.0 ldc.i8 9221120237041090560 call float64 Program::FromBits(int64) ldc.i4.5 call float64 [System.Private.CoreLib]System.Math::ScaleB(float64, int32) call int32 Program::IsNaN(float64) ldc.i4 1 bne.un FAIL
    ldc.i4 58 stloc.0 ldc.i4 1065353216 call float32 Program::FromBitsF(int32) ldc.i4 127 call float32 [System.Private.CoreLib]System.MathF::ScaleB(float32, int32) call int32 Program::BitsF(float32) ldc.i4 2130706432 bne.un FAIL
    ldc.i4 59 stloc.0 ldc.i4 1065353216 call float32 Program::FromBitsF(int32) ldc.i4 128 call float32 [System.Private.CoreLib]System.MathF::ScaleB(float32, int32) call int32 Program::BitsF(float32) ldc.i4 2139095040 bne.un FAIL
    ldc.i4 60 stloc.0 ldc.i4 1065353216 call float32 Program::FromBitsF(int32) ldc.i4 -149 call float32 [System.Private.CoreLib]System.MathF::ScaleB(float32, int32) call int32 Program::BitsF(float32) ldc.i4 1 bne.un FAIL
    ldc.i4 61 stloc.0 ldc.i4 1065353216 call float32 Program::FromBitsF(int32) ldc.i4 -150 call float32 [System.Private.CoreLib]System.MathF::ScaleB(float32, int32) call int32 Program::BitsF(float32) ldc.i4 0 bne.un FAIL
    ldc.i4 62 stloc.0 ldc.i4 1077936128 call float32 Program::FromBitsF(int32) ldc.i4 -150 call float32 [System.Private.CoreLib]System.MathF::ScaleB(float32, int32) call int32 Program::BitsF(float32) ldc.i4 2 bne.un FAIL
    ldc.i4 63 stloc.0 ldc.i4 1065353216 call float32 Program::FromBitsF(int32) ldc.i4 100000 call float32 [System.Private.CoreLib]System.MathF::ScaleB(float32, int32) call int32 Program::BitsF(float32) ldc.i4 2139095040 bne.un FAIL
    ldc.i4 64 stloc.0 ldc.i4 1065353216 call float32 Program::FromBitsF(int32) ldc.i4 -100000 call float32 [System.Private.CoreLib]System.MathF::ScaleB(float32, int32) call int32 Program::BitsF(float32) ldc.i4 0 bne.un FAIL
    ldc.i4 65 stloc.0 ldc.i4 -1082130432 call float32 Program::FromBitsF(int32) ldc.i4 -2147483648 call float32 [System.Private.CoreLib]System.MathF::ScaleB(float32, int32) call int32 Program::BitsF(float32) ldc.i4 -2147483648 bne.un FAIL
    ldc.i4 66 stloc.0 ldc.i4 1067450368 call float32 Program::FromBitsF(int32) ldc.i4 4 call float32 [System.Private.CoreLib]System.MathF::ScaleB(float32, int32) call int32 Program::BitsF(float32) ldc.i4 1101004800 bne.un FAIL
    ldc.i4 67 stloc.0 ldc.r4 -2.5 call float32 [System.Private.CoreLib]System.MathF::Abs(float32) call int32 Program::BitsF(float32) ldc.i4 1075838976 bne.un FAIL
    ldc.i4 68 stloc.0 ldc.r4 -3.0 ldc.r4 2.0 call float32 [System.Private.CoreLib]System.MathF::Min(float32, float32) call int32 Program::BitsF(float32) ldc.i4 -1069547520 bne.un FAIL
    ldc.i4 69 stloc.0 ldc.r4 -1.0 ldc.r4 2.0 call float32 [System.Private.CoreLib]System.MathF::Max(float32, float32) call int32 Program::BitsF(float32) ldc.i4 1073741824 bne.un FAIL
    ldc.i4 70 stloc.0 ldc.r4 1.0 ldc.i4 2143289344 call float32 Program::FromBitsF(int32) call float32 [System.Private.CoreLib]System.MathF::Min(float32, float32) conv.r8 call int32 Program::IsNaN(float64) ldc.i4 1 bne.un FAIL
    ldc.i4 71 stloc.0 ldc.i4 2143289344 call float32 Program::FromBitsF(int32) ldc.r4 1.0 call float32 [System.Private.CoreLib]System.MathF::Max(float32, float32) conv.r8 call int32 Program::IsNaN(float64) ldc.i4 1 bne.un FAIL
    ldc.i4.s 100 ret
  FAIL:
    ldloc.0 ret
  }
}

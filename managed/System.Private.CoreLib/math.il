// System.Math and System.MathF. The transcendental functions are internal calls into the
// platform math library (no exception check after them); Abs/Min/Max and the simple helpers
// are plain IL, which the compilers may also expand inline.

.namespace System
{
  .class public abstract auto ansi sealed beforefieldinit Math extends System.Object
  {
    .field public static literal float64 PI = float64(3.1415926535897931)
    .field public static literal float64 E = float64(2.7182818284590451)

    .method public hidebysig static float64 Acos(float64 x) cil managed internalcall
    {
    }

    .method public hidebysig static float64 Acosh(float64 x) cil managed internalcall
    {
    }

    .method public hidebysig static float64 Asin(float64 x) cil managed internalcall
    {
    }

    .method public hidebysig static float64 Asinh(float64 x) cil managed internalcall
    {
    }

    .method public hidebysig static float64 Atan(float64 x) cil managed internalcall
    {
    }

    .method public hidebysig static float64 Atan2(float64 x, float64 y) cil managed internalcall
    {
    }

    .method public hidebysig static float64 Atanh(float64 x) cil managed internalcall
    {
    }

    .method public hidebysig static float64 Cbrt(float64 x) cil managed internalcall
    {
    }

    .method public hidebysig static float64 Ceiling(float64 x) cil managed internalcall
    {
    }

    .method public hidebysig static float64 Cos(float64 x) cil managed internalcall
    {
    }

    .method public hidebysig static float64 Cosh(float64 x) cil managed internalcall
    {
    }

    .method public hidebysig static float64 Exp(float64 x) cil managed internalcall
    {
    }

    .method public hidebysig static float64 FMod(float64 x, float64 y) cil managed internalcall
    {
    }

    .method public hidebysig static float64 Floor(float64 x) cil managed internalcall
    {
    }

    .method public hidebysig static float64 FusedMultiplyAdd(float64 x, float64 y, float64 z) cil managed internalcall
    {
    }

    .method public hidebysig static float64 Log(float64 x) cil managed internalcall
    {
    }

    .method public hidebysig static float64 Log10(float64 x) cil managed internalcall
    {
    }

    .method public hidebysig static float64 Log2(float64 x) cil managed internalcall
    {
    }

    .method public hidebysig static float64 ModF(float64 x, float64* intptr) cil managed internalcall
    {
    }

    .method public hidebysig static float64 Pow(float64 x, float64 y) cil managed internalcall
    {
    }

    .method public hidebysig static float64 Round(float64 x) cil managed internalcall
    {
    }

    // Rounded to `digits` fractional digits (0 to 15), ties to even: scaled by the exact power of
    // ten, rounded, scaled back. Values of 1e16 or more have no fractional digits to keep.
    .method public hidebysig static float64 Round(float64 'value', int32 digits) cil managed
    {
      .maxstack 8
      .locals init (float64 V_power, int32 V_i)
      ldarg.1
      ldc.i4.s 15
      ble.un.s DigitsOk
      ldstr "digits"
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string)
      throw
    DigitsOk:
      ldarg.0
      call float64 System.Math::Abs(float64)
      ldc.r8 1e16
      clt
      brfalse.s Done
      ldc.r8 1.0
      stloc.0
      br.s Test
    Scale:
      ldloc.0
      ldc.r8 10.0
      mul
      stloc.0
      ldloc.1
      ldc.i4.1
      add
      stloc.1
    Test:
      ldloc.1
      ldarg.1
      blt.s Scale
      ldarg.0
      ldloc.0
      mul
      call float64 System.Math::Round(float64)
      ldloc.0
      div
      ret
    Done:
      ldarg.0
      ret
    }

    .method public hidebysig static float64 Sin(float64 x) cil managed internalcall
    {
    }

    .method public hidebysig static float64 Sinh(float64 x) cil managed internalcall
    {
    }

    .method public hidebysig static float64 Sqrt(float64 x) cil managed internalcall
    {
    }

    .method public hidebysig static float64 Tan(float64 x) cil managed internalcall
    {
    }

    .method public hidebysig static float64 Tanh(float64 x) cil managed internalcall
    {
    }

    // The magnitude; the most negative value has none and raises OverflowException.
    .method public hidebysig static int32 Abs(int32 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.0
      bge.s NonNegative
      ldarg.0
      ldc.i4 0x80000000
      beq.s Overflow
      ldarg.0
      neg
      ret
    Overflow:
      call void System.Math::ThrowAbsOverflow()
    NonNegative:
      ldarg.0
      ret
    }

    .method public hidebysig static int64 Abs(int64 'value') cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.0
      conv.i8
      bge.s NonNegative
      ldarg.0
      ldc.i8 0x8000000000000000
      beq.s Overflow
      ldarg.0
      neg
      ret
    Overflow:
      call void System.Math::ThrowAbsOverflow()
    NonNegative:
      ldarg.0
      ret
    }

    .method private hidebysig static void ThrowAbsOverflow() cil managed noinlining
    {
      .maxstack 8
      ldstr "Negating the minimum value of a twos complement number is invalid."
      newobj instance void System.OverflowException::.ctor(string)
      throw
    }

    // The sign bit cleared, whatever the value: -0.0 gives +0.0 and a negative NaN a positive
    // one, exactly as the compiled form (an and with the magnitude mask) answers.
    .method public hidebysig static float64 Abs(float64 'value') cil managed
    {
      .maxstack 8
      ldarga.s 0
      call !!1& System.Runtime.CompilerServices.Unsafe::As<float64, int64>(!!0&)
      dup
      ldind.i8
      ldc.i8 0x7FFFFFFFFFFFFFFF
      and
      stind.i8
      ldarg.0
      ret
    }

    .method public hidebysig static float32 Abs(float32 'value') cil managed
    {
      .maxstack 8
      ldarga.s 0
      call !!1& System.Runtime.CompilerServices.Unsafe::As<float32, int32>(!!0&)
      dup
      ldind.i4
      ldc.i4 0x7FFFFFFF
      and
      stind.i4
      ldarg.0
      ret
    }

    .method public hidebysig static int32 Min(int32 val1, int32 val2) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ble.s TakeFirst
      ldarg.1
      ret
    TakeFirst:
      ldarg.0
      ret
    }

    .method public hidebysig static int32 Max(int32 val1, int32 val2) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      bge.s TakeFirst
      ldarg.1
      ret
    TakeFirst:
      ldarg.0
      ret
    }

    .method public hidebysig static uint32 Min(uint32 val1, uint32 val2) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ble.un.s TakeFirst
      ldarg.1
      ret
    TakeFirst:
      ldarg.0
      ret
    }

    .method public hidebysig static uint32 Max(uint32 val1, uint32 val2) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      bge.un.s TakeFirst
      ldarg.1
      ret
    TakeFirst:
      ldarg.0
      ret
    }

    .method public hidebysig static int64 Min(int64 val1, int64 val2) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ble.s TakeFirst
      ldarg.1
      ret
    TakeFirst:
      ldarg.0
      ret
    }

    .method public hidebysig static int64 Max(int64 val1, int64 val2) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      bge.s TakeFirst
      ldarg.1
      ret
    TakeFirst:
      ldarg.0
      ret
    }

    .method public hidebysig static uint64 Min(uint64 val1, uint64 val2) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      ble.un.s TakeFirst
      ldarg.1
      ret
    TakeFirst:
      ldarg.0
      ret
    }

    .method public hidebysig static uint64 Max(uint64 val1, uint64 val2) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      bge.un.s TakeFirst
      ldarg.1
      ret
    TakeFirst:
      ldarg.0
      ret
    }

    // The minimum and maximum of IEEE 754-2019: a NaN argument gives that NaN (the first when
    // both are), and -0 counts as less than +0. Equal non-zero values have the same bits.
    .method public hidebysig static float64 Min(float64 val1, float64 val2) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.0
      bne.un.s First
      ldarg.1
      ldarg.1
      bne.un.s Second
      ldarg.0
      ldarg.1
      blt.s First
      ldarg.0
      ldarg.1
      bgt.s Second
      ldarg.0
      ldc.r8 0.0
      bne.un.s First
      // Two zeros: the negated sum of their negations is +0 only when both are +0.
      ldarg.0
      neg
      ldarg.1
      neg
      add
      neg
      ret
    Second:
      ldarg.1
      ret
    First:
      ldarg.0
      ret
    }

    .method public hidebysig static float64 Max(float64 val1, float64 val2) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.0
      bne.un.s First
      ldarg.1
      ldarg.1
      bne.un.s Second
      ldarg.0
      ldarg.1
      bgt.s First
      ldarg.0
      ldarg.1
      blt.s Second
      ldarg.0
      ldc.r8 0.0
      bne.un.s First
      // Two zeros: their sum is -0 only when both are -0.
      ldarg.0
      ldarg.1
      add
      ret
    Second:
      ldarg.1
      ret
    First:
      ldarg.0
      ret
    }

    // x times two to the n, rounded once: steps of exact powers of two bring n into the range of
    // a normal power before the last multiplication (a huge n still overflows to infinity, a very
    // negative one underflows to zero).
    .method public hidebysig static float64 ScaleB(float64 x, int32 n) cil managed
    {
      .maxstack 8
      ldarg.1
      ldc.i4 1023
      ble.s Low
      ldarg.0
      ldc.i4 1023
      call float64 System.Math::PowerOfTwo(int32)
      mul
      starg.s x
      ldarg.1
      ldc.i4 1023
      sub
      starg.s n
      ldarg.1
      ldc.i4 1023
      ble.s Last
      ldarg.0
      ldc.i4 1023
      call float64 System.Math::PowerOfTwo(int32)
      mul
      starg.s x
      ldarg.1
      ldc.i4 1023
      sub
      starg.s n
      ldarg.1
      ldc.i4 1023
      ble.s Last
      ldc.i4 1023
      starg.s n
      br.s Last
    Low:
      ldarg.1
      ldc.i4 -1022
      bge.s Last
      ldarg.0
      ldc.i4 -969
      call float64 System.Math::PowerOfTwo(int32)
      mul
      starg.s x
      ldarg.1
      ldc.i4 969
      add
      starg.s n
      ldarg.1
      ldc.i4 -1022
      bge.s Last
      ldarg.0
      ldc.i4 -969
      call float64 System.Math::PowerOfTwo(int32)
      mul
      starg.s x
      ldarg.1
      ldc.i4 969
      add
      starg.s n
      ldarg.1
      ldc.i4 -1022
      bge.s Last
      ldc.i4 -1022
      starg.s n
    Last:
      ldarg.0
      ldarg.1
      call float64 System.Math::PowerOfTwo(int32)
      mul
      ret
    }

    // Two to the e, for e from -1022 to 1023 (a normal double built from its exponent bits).
    .method assembly hidebysig static float64 PowerOfTwo(int32 e) cil managed
    {
      .maxstack 8
      .locals init (int64 bits)
      ldarg.0
      ldc.i4 1023
      add
      conv.i8
      ldc.i4.s 52
      shl
      stloc.0
      ldloca.s bits
      ldind.r8
      ret
    }
  }

  .class public abstract auto ansi sealed beforefieldinit MathF extends System.Object
  {
    .field public static literal float32 PI = float32(3.14159274)
    .field public static literal float32 E = float32(2.71828175)

    .method public hidebysig static float32 Acos(float32 x) cil managed internalcall
    {
    }

    .method public hidebysig static float32 Acosh(float32 x) cil managed internalcall
    {
    }

    .method public hidebysig static float32 Asin(float32 x) cil managed internalcall
    {
    }

    .method public hidebysig static float32 Asinh(float32 x) cil managed internalcall
    {
    }

    .method public hidebysig static float32 Atan(float32 x) cil managed internalcall
    {
    }

    .method public hidebysig static float32 Atan2(float32 x, float32 y) cil managed internalcall
    {
    }

    .method public hidebysig static float32 Atanh(float32 x) cil managed internalcall
    {
    }

    .method public hidebysig static float32 Cbrt(float32 x) cil managed internalcall
    {
    }

    .method public hidebysig static float32 Ceiling(float32 x) cil managed internalcall
    {
    }

    .method public hidebysig static float32 Cos(float32 x) cil managed internalcall
    {
    }

    .method public hidebysig static float32 Cosh(float32 x) cil managed internalcall
    {
    }

    .method public hidebysig static float32 Exp(float32 x) cil managed internalcall
    {
    }

    .method public hidebysig static float32 FMod(float32 x, float32 y) cil managed internalcall
    {
    }

    .method public hidebysig static float32 Floor(float32 x) cil managed internalcall
    {
    }

    .method public hidebysig static float32 FusedMultiplyAdd(float32 x, float32 y, float32 z) cil managed internalcall
    {
    }

    .method public hidebysig static float32 Log(float32 x) cil managed internalcall
    {
    }

    .method public hidebysig static float32 Log10(float32 x) cil managed internalcall
    {
    }

    .method public hidebysig static float32 Log2(float32 x) cil managed internalcall
    {
    }

    .method public hidebysig static float32 ModF(float32 x, float32* intptr) cil managed internalcall
    {
    }

    .method public hidebysig static float32 Pow(float32 x, float32 y) cil managed internalcall
    {
    }

    .method public hidebysig static float32 Sin(float32 x) cil managed internalcall
    {
    }

    .method public hidebysig static float32 Sinh(float32 x) cil managed internalcall
    {
    }

    .method public hidebysig static float32 Sqrt(float32 x) cil managed internalcall
    {
    }

    .method public hidebysig static float32 Tan(float32 x) cil managed internalcall
    {
    }

    .method public hidebysig static float32 Tanh(float32 x) cil managed internalcall
    {
    }

    .method public hidebysig static float32 Abs(float32 x) cil managed
    {
      .maxstack 8
      ldarg.0
      call float32 System.Math::Abs(float32)
      ret
    }

    // Both singles widen exactly, so the double forms give the single answers.
    .method public hidebysig static float32 Min(float32 x, float32 y) cil managed
    {
      .maxstack 8
      ldarg.0
      conv.r8
      ldarg.1
      conv.r8
      call float64 System.Math::Min(float64, float64)
      conv.r4
      ret
    }

    .method public hidebysig static float32 Max(float32 x, float32 y) cil managed
    {
      .maxstack 8
      ldarg.0
      conv.r8
      ldarg.1
      conv.r8
      call float64 System.Math::Max(float64, float64)
      conv.r4
      ret
    }

    // x times two to the n with one rounding: with n held to +-400 the product of a single and
    // a power of two is an exact double (a larger n overflows or underflows the single anyway).
    .method public hidebysig static float32 ScaleB(float32 x, int32 n) cil managed
    {
      .maxstack 8
      ldarg.1
      ldc.i4 400
      ble.s NotHigh
      ldc.i4 400
      starg.s n
    NotHigh:
      ldarg.1
      ldc.i4 -400
      bge.s NotLow
      ldc.i4 -400
      starg.s n
    NotLow:
      ldarg.0
      conv.r8
      ldarg.1
      call float64 System.Math::PowerOfTwo(int32)
      mul
      conv.r4
      ret
    }

  }
}

// Bodies the intrinsic tests transform: calls of String, Math, MathF, BitOperations, Enum.HasFlag
// and the instruction-set classes that become one instruction, and the shapes that stay calls
// (an int Max, a rotation by a variable count, HasFlag of two different enums or of no enum).
.class public auto ansi sealed Itp.Colors extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int32 value__
  .field public static literal valuetype Itp.Colors Red = int32(1)
  .field public static literal valuetype Itp.Colors Green = int32(2)
}

.class public auto ansi sealed Itp.Wide extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname uint64 value__
}

.class public abstract sealed Itp.Intrins extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Length(string s) cil managed
  { ldarg.0 callvirt instance int32 [System.Private.CoreLib]System.String::get_Length() ret }
  .method public static char CharAt(string s, int32 i) cil managed
  { ldarg.0 ldarg.1 callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32) ret }
  .method public static float64 MaxDouble(float64 a, float64 b) cil managed
  { ldarg.0 ldarg.1 call float64 [System.Private.CoreLib]System.Math::Max(float64, float64) ret }
  .method public static float64 MinDouble(float64 a, float64 b) cil managed
  { ldarg.0 ldarg.1 call float64 [System.Private.CoreLib]System.Math::Min(float64, float64) ret }
  .method public static float32 MaxSingle(float32 a, float32 b) cil managed
  { ldarg.0 ldarg.1 call float32 [System.Private.CoreLib]System.MathF::Max(float32, float32) ret }
  .method public static int32 MaxInt(int32 a, int32 b) cil managed
  { ldarg.0 ldarg.1 call int32 [System.Private.CoreLib]System.Math::Max(int32, int32) ret }
  .method public static float64 SqrtDouble(float64 a) cil managed
  { ldarg.0 call float64 [System.Private.CoreLib]System.Math::Sqrt(float64) ret }
  .method public static float32 AbsSingle(float32 a) cil managed
  { ldarg.0 call float32 [System.Private.CoreLib]System.MathF::Abs(float32) ret }
  .method public static float64 ScaleDouble(float64 a, int32 n) cil managed
  { ldarg.0 ldarg.1 call float64 [System.Private.CoreLib]System.Math::ScaleB(float64, int32) ret }
  // A single passed for a double parameter is widened before the double instruction reads it.
  .method public static float64 MaxOfSingle(float32 a, float64 b) cil managed
  { ldarg.0 ldarg.1 call float64 [System.Private.CoreLib]System.Math::Max(float64, float64) ret }
  .method public static uint32 RotateThree(uint32 v) cil managed
  { ldarg.0 ldc.i4.3 call uint32 [System.Private.CoreLib]System.Numerics.BitOperations::RotateLeft(uint32, int32) ret }
  .method public static uint64 RotateRightWide(uint64 v) cil managed
  { ldarg.0 ldc.i4.s 65 call uint64 [System.Private.CoreLib]System.Numerics.BitOperations::RotateRight(uint64, int32) ret }
  .method public static uint32 RotateByVariable(uint32 v, int32 n) cil managed
  { ldarg.0 ldarg.1 call uint32 [System.Private.CoreLib]System.Numerics.BitOperations::RotateLeft(uint32, int32) ret }
  .method public static int32 LeadingZeros(uint32 v) cil managed
  { ldarg.0 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::LeadingZeroCount(uint32) ret }
  .method public static int32 TrailingZerosWide(int64 v) cil managed
  { ldarg.0 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::TrailingZeroCount(int64) ret }
  .method public static int32 PopCountNative(native uint v) cil managed
  { ldarg.0 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::PopCount(native uint) ret }
  .method public static int32 Log2Narrow(uint32 v) cil managed
  { ldarg.0 call int32 [System.Private.CoreLib]System.Numerics.BitOperations::Log2(uint32) ret }
  .method public static bool HasFlagBoxed(valuetype Itp.Colors c) cil managed
  {
    ldarg.0 box Itp.Colors ldc.i4.2 box Itp.Colors
    call instance bool [System.Private.CoreLib]System.Enum::HasFlag(class [System.Private.CoreLib]System.Enum) ret
  }
  .method public static bool HasFlagConstrained(valuetype Itp.Colors c) cil managed
  {
    ldarga.s 0 ldc.i4.2 box Itp.Colors
    constrained. Itp.Colors
    callvirt instance bool [System.Private.CoreLib]System.Enum::HasFlag(class [System.Private.CoreLib]System.Enum) ret
  }
  .method public static bool HasFlagWide(valuetype Itp.Wide w) cil managed
  {
    ldarg.0 box Itp.Wide ldc.i8 0x100000000 box Itp.Wide
    call instance bool [System.Private.CoreLib]System.Enum::HasFlag(class [System.Private.CoreLib]System.Enum) ret
  }
  .method public static bool HasFlagOtherEnum(valuetype Itp.Colors c) cil managed
  {
    ldarg.0 box Itp.Colors ldc.i4.2 box Itp.Small
    call instance bool [System.Private.CoreLib]System.Enum::HasFlag(class [System.Private.CoreLib]System.Enum) ret
  }
  // Not an enum at all: the call stays (the method decides what it makes of it).
  .method public static bool HasFlagNoEnum(int32 c) cil managed
  {
    ldarg.0 box [System.Private.CoreLib]System.Int32 ldc.i4.2 box [System.Private.CoreLib]System.Int32
    call instance bool [System.Private.CoreLib]System.Enum::HasFlag(class [System.Private.CoreLib]System.Enum) ret
  }
  .method public static bool X86Supported() cil managed
  { call bool [System.Private.CoreLib]System.Runtime.Intrinsics.X86.Popcnt/X64::get_IsSupported() ret }
  .method public static uint32 X86Member(uint32 v) cil managed
  { ldarg.0 call uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.X86.Popcnt::PopCount(uint32) ret }
}

// Invalid by design: `constrained.` of a class that is no enum, for a method of Enum.
.class public abstract sealed Itp.IntrinsBad extends [System.Private.CoreLib]System.Object
{
  .method public static bool HasFlagConstrainedNoEnum(int32 c) cil managed
  {
    ldarga.s 0 ldc.i4.2 box [System.Private.CoreLib]System.Int32
    constrained. [System.Private.CoreLib]System.Int32
    callvirt instance bool [System.Private.CoreLib]System.Enum::HasFlag(class [System.Private.CoreLib]System.Enum) ret
  }
}

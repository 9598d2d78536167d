// Call sites of the vector types and x86 classes (tests/jit/import/simd-intrinsics-test.cpp), and a
// class named like the core library's Vector128 in this assembly, which is never expanded.
.class public abstract auto ansi sealed Imp.FakeVector128 extends [System.Private.CoreLib]System.Object
{
  .method public static int32 get_IsHardwareAccelerated() cil managed { ldc.i4.7 ret }
}
.class public auto ansi Imp.Simd extends [System.Private.CoreLib]System.Object
{
  .method public static int32 ForeignAccelerated() cil managed
  { call int32 Imp.FakeVector128::get_IsHardwareAccelerated() ret }
  .method public static int32 BoolCount() cil managed
  { call int32 valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<bool>::get_Count() ret }
  .method public static int32 IntCount() cil managed
  { call int32 valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>::get_Count() ret }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> CreateOne() cil managed
  { ldc.i4.1 call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(int32) ret }
  .method public static bool Sse2Supported() cil managed
  { call bool [System.Private.CoreLib]System.Runtime.Intrinsics.X86.Sse2::get_IsSupported() ret }
  .method public static bool PopcntSupported() cil managed
  { call bool [System.Private.CoreLib]System.Runtime.Intrinsics.X86.Popcnt::get_IsSupported() ret }
  .method public static int32 ByteCount256() cil managed
  { call int32 valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<uint8>::get_Count() ret }
  .method public static bool LongSupported256() cil managed
  { call bool valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<int64>::get_IsSupported() ret }
  .method public static bool CharSupported() cil managed
  { call bool valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<char>::get_IsSupported() ret }
  .method public static int32 NumericsBoolCount() cil managed
  { call int32 valuetype [System.Private.CoreLib]System.Numerics.Vector`1<bool>::get_Count() ret }
  .method public static bool Vector128Accelerated() cil managed
  { call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::get_IsHardwareAccelerated() ret }
  .method public static bool NumericsAccelerated() cil managed
  { call bool [System.Private.CoreLib]System.Numerics.Vector::get_IsHardwareAccelerated() ret }
  .method public static bool SseSupported() cil managed
  { call bool [System.Private.CoreLib]System.Runtime.Intrinsics.X86.Sse::get_IsSupported() ret }
  .method public static bool Sse41Supported() cil managed
  { call bool [System.Private.CoreLib]System.Runtime.Intrinsics.X86.Sse41::get_IsSupported() ret }
  .method public static bool AesSupported() cil managed
  { call bool [System.Private.CoreLib]System.Runtime.Intrinsics.X86.Aes::get_IsSupported() ret }
  .method public static bool X86BaseSupported() cil managed
  { call bool [System.Private.CoreLib]System.Runtime.Intrinsics.X86.X86Base::get_IsSupported() ret }
  .method public static bool LzcntSupported() cil managed
  { call bool [System.Private.CoreLib]System.Runtime.Intrinsics.X86.Lzcnt::get_IsSupported() ret }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> LoadUnsafeFloat(float32& p) cil managed
  { ldarg.0 call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LoadUnsafe<float32>(!!0&) ret }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> AbsFloat(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> v) cil managed
  { ldarg.0 call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Abs<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>) ret }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> AbsInt(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> v) cil managed
  { ldarg.0 call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Abs<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>) ret }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> CeilingFloat(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> v) cil managed
  { ldarg.0 call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Ceiling(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>) ret }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64> FloorDouble(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64> v) cil managed
  { ldarg.0 call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Floor(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>) ret }
  .method public static float32 DotFloat(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> a, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> b) cil managed
  { ldarg.0 ldarg.1 call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Dot<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>) ret }
  .method public static float32 SumFloat(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> v) cil managed
  { ldarg.0 call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>) ret }
  .method public static int16 SumShort(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16> v) cil managed
  { ldarg.0 call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>) ret }
  .method public static uint8 SumByte(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8> v) cil managed
  { ldarg.0 call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>) ret }
  .method public static uint32 MsbUshort(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16> v) cil managed
  { ldarg.0 call uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>) ret }
  .method public static float64 WithElementTwoOfDoubles(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64> v) cil managed
  {
    ldarg.0 ldc.i4.2 ldc.r8 1.0
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ret
  }
  .method public static int64 LzcntWide(uint64 x) cil managed
  { ldarg.0 call uint64 [System.Private.CoreLib]System.Runtime.Intrinsics.X86.Lzcnt/X64::LeadingZeroCount(uint64) ldc.i8 1 add ret }
  // Members with their own bodies: the listed ones expand, the others stay calls.
  .method public static bool GreaterThanAllInts(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> a, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> b) cil managed
  { ldarg.0 ldarg.1 call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanAll<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>) ret }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> AsIntToFloat(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> a) cil managed
  { ldarg.0 call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!1> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::As<int32, float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>) ret }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> MultiplyFloatByScalar(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> a) cil managed
  { ldarg.0 ldc.r4 3.0 call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, !!0) ret }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> MultiplyIntByScalar(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> a) cil managed
  { ldarg.0 ldc.i4.3 call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, !!0) ret }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> ScalarTimesFloatVector(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> a) cil managed
  { ldc.r4 3.0 ldarg.0 call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_Multiply(!0, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>) ret }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> StaticScalarFirstMultiply(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> a) cil managed
  { ldc.r4 3.0 ldarg.0 call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<float32>(!!0, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>) ret }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> CreateScalarUnsafeFloat(float32 x) cil managed
  { ldarg.0 call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::CreateScalarUnsafe(float32) ret }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> CreateFromArray(int32[] a) cil managed
  { ldarg.0 call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create<int32>(!!0[]) ret }
  .method public static int32 ItemOfInts(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> a) cil managed
  { ldarga.s a ldc.i4.1 call instance !0 valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>::get_Item(int32) ret }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<float32> Vector256Add(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<float32> a) cil managed
  { ldarg.0 ldarg.0 call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256::Add<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0>) ret }
  .method public static valuetype [System.Private.CoreLib]System.Numerics.Vector`1<float32> VectorIntAsFloat(valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32> a) cil managed
  { ldarg.0 call valuetype [System.Private.CoreLib]System.Numerics.Vector`1<float32> valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32>::op_Explicit(valuetype [System.Private.CoreLib]System.Numerics.Vector`1<!0>) ret }
  .method public static void CtorThroughPointer(valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32>& d, int32 v) cil managed
  { ldarg.0 ldarg.1 call instance void valuetype [System.Private.CoreLib]System.Numerics.Vector`1<int32>::.ctor(!0) ret }
  .method public static valuetype [System.Private.CoreLib]System.Numerics.Vector2 Vector2Add(valuetype [System.Private.CoreLib]System.Numerics.Vector2 a) cil managed
  { ldarg.0 ldarg.0 call valuetype [System.Private.CoreLib]System.Numerics.Vector2 valuetype [System.Private.CoreLib]System.Numerics.Vector2::op_Addition(valuetype [System.Private.CoreLib]System.Numerics.Vector2, valuetype [System.Private.CoreLib]System.Numerics.Vector2) ret }
  // Vector256 kept in two xmm halves: a loop-carried accumulator and stack values never touch memory.
  .method public static float32 Vector256Loop(float32& a, int32 n) cil managed
  {
    .maxstack 8
    .locals init (valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<float32> acc, int32 i)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<float32>::get_Zero()
    stloc.0
    br.s TEST
  LOOP:
    ldloc.0
    ldarg.0 ldloc.1 conv.u
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256::LoadUnsafe<float32>(!!0&, native uint)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256::Add<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0>)
    stloc.0
    ldloc.1 ldc.i4.8 add stloc.1
  TEST:
    ldloc.1 ldarg.1 blt.s LOOP
    ldloc.0
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256::Sum<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0>)
    ret
  }
  // The sum escapes to a member that stays a call: that value stays in memory.
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<float32> Vector256Escapes(float32& a) cil managed
  {
    .maxstack 8
    .locals init (valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<float32> s)
    ldarg.0 call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256::LoadUnsafe<float32>(!!0&)
    ldarg.0 call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256::LoadUnsafe<float32>(!!0&)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256::Multiply<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0>)
    stloc.0
    ldloc.0 ldloc.0
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256::Min<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0>)
    ret
  }
  // Integer lanes multiply through the managed bodies: Multiply<int32> stays a call.
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<int32> Vector256MultiplyInts(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<int32> a) cil managed
  { ldarg.0 ldarg.0 call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256::Multiply<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0>) ret }
}

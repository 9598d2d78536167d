// Vector128<float> kernels timed by bench/jit/simd-bench.cpp: the dot product and the sum of n
// floats (n a multiple of 4), one 16-byte load per operand and step, one accumulator; the same
// with Vector256<float> (n a multiple of 8).
.class public auto ansi abstract sealed Quality.Simd extends [System.Private.CoreLib]System.Object
{
  .method public static float32 Dot(float32& a, float32& b, int32 n) cil managed noinlining
  {
    .maxstack 8
    .locals init (valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> acc, int32 i)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::get_Zero()
    stloc.0
    br.s TEST
  LOOP:
    ldloc.0
    ldarg.0 ldloc.1 conv.i ldc.i4.4 mul add
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LoadUnsafe<float32>(!!0&)
    ldarg.1 ldloc.1 conv.i ldc.i4.4 mul add
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LoadUnsafe<float32>(!!0&)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc.0
    ldloc.1 ldc.i4.4 add stloc.1
  TEST:
    ldloc.1 ldarg.2 blt.s LOOP
    ldloc.0
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ret
  }

  .method public static float32 Sum(float32& a, int32 n) cil managed noinlining
  {
    .maxstack 8
    .locals init (valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> acc, int32 i)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::get_Zero()
    stloc.0
    br.s TEST
  LOOP:
    ldloc.0
    ldarg.0 ldloc.1 conv.i ldc.i4.4 mul add
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LoadUnsafe<float32>(!!0&)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc.0
    ldloc.1 ldc.i4.4 add stloc.1
  TEST:
    ldloc.1 ldarg.1 blt.s LOOP
    ldloc.0
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ret
  }

  // The same loops with Vector256<float>: 32 bytes per operand and step, each member expanded as
  // the same 128-bit operation on both halves, the halves kept in xmm registers.
  .method public static float32 Dot256(float32& a, float32& b, int32 n) cil managed noinlining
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
    ldarg.1 ldloc.1 conv.u
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256::LoadUnsafe<float32>(!!0&, native uint)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256::Multiply<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256::Add<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0>)
    stloc.0
    ldloc.1 ldc.i4.8 add stloc.1
  TEST:
    ldloc.1 ldarg.2 blt.s LOOP
    ldloc.0
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256::Sum<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector256`1<!!0>)
    ret
  }

  .method public static float32 Sum256(float32& a, int32 n) cil managed noinlining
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
}

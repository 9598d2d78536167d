// Bodies the vector-expansion tests transform: members of the core library's vector classes
// that become one vector instruction, and calls that must stay calls (double arithmetic, a
// Vector4 product, operands of the wrong vector class).
.class public abstract sealed Itp.Simd extends [System.Private.CoreLib]System.Object
{
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> AddSingle(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> a, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> b) cil managed
  {
    .maxstack 20
    ldarg.0
    ldarg.1
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    ret
  }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64> AddDouble(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64> a, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64> b) cil managed
  {
    .maxstack 20
    ldarg.0
    ldarg.1
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    ret
  }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16> SubInt16(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16> a, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16> b) cil managed
  {
    .maxstack 20
    ldarg.0
    ldarg.1
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    ret
  }
  .method public static bool EqualInt32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> a, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> b) cil managed
  {
    .maxstack 20
    ldarg.0
    ldarg.1
    call bool valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>::op_Equality(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    ret
  }
  .method public static bool EqualSingle(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> a, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> b) cil managed
  {
    .maxstack 20
    ldarg.0
    ldarg.1
    call bool valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_Equality(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    ret
  }
  .method public static int32 CountInt32() cil managed
  {
    .maxstack 20
    call int32 valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>::get_Count()
    ret
  }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8> OneByte() cil managed
  {
    .maxstack 20
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>::get_One()
    ret
  }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64> ZeroInt64() cil managed
  {
    .maxstack 20
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>::get_Zero()
    ret
  }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8> SplatByte(uint8 x) cil managed
  {
    .maxstack 20
    ldarg.0
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(uint8)
    ret
  }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8> CreateBytes(uint8 x) cil managed
  {
    .maxstack 20
    ldarg.0
    ldarg.0
    ldarg.0
    ldarg.0
    ldarg.0
    ldarg.0
    ldarg.0
    ldarg.0
    ldarg.0
    ldarg.0
    ldarg.0
    ldarg.0
    ldarg.0
    ldarg.0
    ldarg.0
    ldarg.0
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8)
    ret
  }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> CreateSingles(float32 x) cil managed
  {
    .maxstack 20
    ldarg.0
    ldc.r4 2.5
    ldc.r8 -1.0
    ldarg.0
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(float32, float32, float32, float32)
    ret
  }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> CreateConstants() cil managed
  {
    .maxstack 20
    ldc.i4.1
    ldc.i4.2
    ldc.i4.3
    ldc.i4.4
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(int32, int32, int32, int32)
    ret
  }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8> ShuffleBytes(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8> v, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8> i) cil managed
  {
    .maxstack 20
    ldarg.0
    ldarg.1
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Shuffle(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    ret
  }
  .method public static bool Accelerated() cil managed
  {
    .maxstack 20
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::get_IsHardwareAccelerated()
    ret
  }
  .method public static valuetype [System.Private.CoreLib]System.Numerics.Vector4 AddVector4(valuetype [System.Private.CoreLib]System.Numerics.Vector4 a, valuetype [System.Private.CoreLib]System.Numerics.Vector4 b) cil managed
  {
    .maxstack 20
    ldarg.0
    ldarg.1
    call valuetype [System.Private.CoreLib]System.Numerics.Vector4 valuetype [System.Private.CoreLib]System.Numerics.Vector4::op_Addition(valuetype [System.Private.CoreLib]System.Numerics.Vector4, valuetype [System.Private.CoreLib]System.Numerics.Vector4)
    ret
  }
  .method public static valuetype [System.Private.CoreLib]System.Numerics.Vector4 MultiplyVector4(valuetype [System.Private.CoreLib]System.Numerics.Vector4 a, valuetype [System.Private.CoreLib]System.Numerics.Vector4 b) cil managed
  {
    .maxstack 20
    ldarg.0
    ldarg.1
    call valuetype [System.Private.CoreLib]System.Numerics.Vector4 valuetype [System.Private.CoreLib]System.Numerics.Vector4::op_Multiply(valuetype [System.Private.CoreLib]System.Numerics.Vector4, valuetype [System.Private.CoreLib]System.Numerics.Vector4)
    ret
  }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> AddWrongClass(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> a, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> b) cil managed
  {
    .maxstack 20
    ldarg.0
    ldarg.1
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    ret
  }
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> AddScalarOperand(int32 a, int32 b) cil managed
  {
    .maxstack 20
    ldarg.0
    ldarg.1
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    ret
  }
  .method public static valuetype [System.Private.CoreLib]System.Numerics.Vector4 NewVector4(float32 x) cil managed
  {
    .maxstack 20
    ldarg.0
    ldarg.0
    ldarg.0
    ldarg.0
    newobj instance void valuetype [System.Private.CoreLib]System.Numerics.Vector4::.ctor(float32, float32, float32, float32)
    ret
  }
  .method public static valuetype [System.Private.CoreLib]System.Numerics.Vector4 InitVector4(float32 x) cil managed
  {
    .maxstack 20
    .locals init (valuetype [System.Private.CoreLib]System.Numerics.Vector4 v)
    ldloca.s v
    ldarg.0
    ldc.r4 1.5
    ldc.r4 -2.0
    ldarg.0
    call instance void valuetype [System.Private.CoreLib]System.Numerics.Vector4::.ctor(float32, float32, float32, float32)
    ldloc.0
    ret
  }
  .method public static int32 CountChar() cil managed
  {
    .maxstack 20
    call int32 valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<char>::get_Count()
    ret
  }
}

// A vector member called one operand short: the body is invalid by design.
.class public abstract sealed Itp.SimdBad extends [System.Private.CoreLib]System.Object
{
  .method public static valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> AddOneOperand(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> a) cil managed
  {
    .maxstack 20
    ldarg.0
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    ret
  }
}

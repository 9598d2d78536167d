// Every expanded vector member against its managed body, bit for bit: each case calls the member
// directly (the JIT expands it when it can) and through ldftn / calli (never expanded) with the same
// vectors, lanes holding +-0, +-NaN with payloads, +-infinity, MinValue, MaxValue and sign-bit
// values, and compares the results byte for byte. Constant lane indexes outside the vector throw
// ArgumentOutOfRangeException either way. Run with and without the simd and intrins optimisations.
.assembly extern System.Private.CoreLib {}
.assembly simd_differential {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field static int32 failed
  // Prints every failed case; the exit code is the first.
  .method public static void Fail(int32 n) cil managed
  {
    .maxstack 2
    ldstr "failed case "
    call void [System.Private.CoreLib]System.Console::Write(string)
    ldarg.0
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ldsfld int32 Program::failed
    brtrue.s Done
    ldarg.0
    stsfld int32 Program::failed
  Done:
    ret
  }
  // Records case n as failed unless the 16 bytes at a and b are equal.
  .method public static void SameAt(native int a, native int b, int32 n) cil managed
  {
    .maxstack 3
    ldarg.0
    ldind.i8
    ldarg.1
    ldind.i8
    bne.un.s Bad
    ldarg.0
    ldc.i4.8
    add
    ldind.i8
    ldarg.1
    ldc.i4.8
    add
    ldind.i8
    beq.s Ok
  Bad:
    ldarg.2
    call void Program::Fail(int32)
  Ok:
    ret
  }
  .method private static int64 Bits_bool(bool& p) cil managed
  {
    .maxstack 2
    ldarg.0
    ldind.u1
    conv.u8
    ret
  }
  .method private static int64 Bits_float32(float32& p) cil managed
  {
    .maxstack 2
    ldarg.0
    ldind.u4
    conv.u8
    ret
  }
  .method private static int64 Bits_float64(float64& p) cil managed
  {
    .maxstack 2
    ldarg.0
    ldind.i8
    ret
  }
  .method private static int64 Bits_int16(int16& p) cil managed
  {
    .maxstack 2
    ldarg.0
    ldind.u2
    conv.u8
    ret
  }
  .method private static int64 Bits_int32(int32& p) cil managed
  {
    .maxstack 2
    ldarg.0
    ldind.u4
    conv.u8
    ret
  }
  .method private static int64 Bits_int64(int64& p) cil managed
  {
    .maxstack 2
    ldarg.0
    ldind.i8
    ret
  }
  .method private static int64 Bits_int8(int8& p) cil managed
  {
    .maxstack 2
    ldarg.0
    ldind.u1
    conv.u8
    ret
  }
  .method private static int64 Bits_uint16(uint16& p) cil managed
  {
    .maxstack 2
    ldarg.0
    ldind.u2
    conv.u8
    ret
  }
  .method private static int64 Bits_uint32(uint32& p) cil managed
  {
    .maxstack 2
    ldarg.0
    ldind.u4
    conv.u8
    ret
  }
  .method private static int64 Bits_uint64(uint64& p) cil managed
  {
    .maxstack 2
    ldarg.0
    ldind.i8
    ret
  }
  .method private static int64 Bits_uint8(uint8& p) cil managed
  {
    .maxstack 2
    ldarg.0
    ldind.u1
    conv.u8
    ret
  }
  .method public static void SameBits(int64 a, int64 b, int32 n) cil managed
  {
    .maxstack 2
    ldarg.0
    ldarg.1
    beq.s Ok
    ldarg.2
    call void Program::Fail(int32)
  Ok:
    ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 32
    .locals init (valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> r1i,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> r2i,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> r1f,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> r2f,
      int64 x1,
      int64 x2,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> a_int32,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> b_int32,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> r1_int32,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> r2_int32,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> a_float32,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> b_float32,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> r1_float32,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> r2_float32,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> a_float32b,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> b_float32b,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> r1_float32b,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> r2_float32b,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64> a_float64,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64> b_float64,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64> r1_float64,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64> r2_float64,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16> a_uint16,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16> b_uint16,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16> r1_uint16,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16> r2_uint16,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16> a_int16,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16> b_int16,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16> r1_int16,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16> r2_int16,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64> a_int64,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64> b_int64,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64> r1_int64,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64> r2_int64,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32> a_uint32,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32> b_uint32,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32> r1_uint32,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32> r2_uint32,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8> a_uint8,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8> b_uint8,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8> r1_uint8,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8> r2_uint8,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8> a_int8,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8> b_int8,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8> r1_int8,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8> r2_int8,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64> a_uint64,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64> b_uint64,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64> r1_uint64,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64> r2_uint64,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64> a_float64b,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64> b_float64b,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64> r1_float64b,
      valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64> r2_float64b,
      bool s_bool,
      float32 s_float32,
      float64 s_float64,
      int16 s_int16,
      int32 s_int32,
      int64 s_int64,
      int8 s_int8,
      uint16 s_uint16,
      uint32 s_uint32,
      uint64 s_uint64,
      uint8 s_uint8)
    ldc.i4 0
    ldc.i4 -1
    ldc.i4 0x80000000
    ldc.i4 0x7FFFFFFF
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(int32, int32, int32, int32)
    stloc a_int32
    ldc.i4 1
    ldc.i4 -1
    ldc.i4 5
    ldc.i4 0x80000000
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(int32, int32, int32, int32)
    stloc b_int32
    // Add of int32
    ldloc a_int32
    ldloc b_int32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int32
    ldloc a_int32
    ldloc b_int32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 1
    call void Program::SameAt(native int, native int, int32)
    // Subtract of int32
    ldloc a_int32
    ldloc b_int32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Subtract<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int32
    ldloc a_int32
    ldloc b_int32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Subtract<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 2
    call void Program::SameAt(native int, native int, int32)
    // Multiply of int32
    ldloc a_int32
    ldloc b_int32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int32
    ldloc a_int32
    ldloc b_int32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 3
    call void Program::SameAt(native int, native int, int32)
    // Min of int32
    ldloc a_int32
    ldloc b_int32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Min<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int32
    ldloc a_int32
    ldloc b_int32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Min<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 4
    call void Program::SameAt(native int, native int, int32)
    // Max of int32
    ldloc a_int32
    ldloc b_int32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Max<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int32
    ldloc a_int32
    ldloc b_int32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Max<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 5
    call void Program::SameAt(native int, native int, int32)
    // BitwiseAnd of int32
    ldloc a_int32
    ldloc b_int32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseAnd<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int32
    ldloc a_int32
    ldloc b_int32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseAnd<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 6
    call void Program::SameAt(native int, native int, int32)
    // BitwiseOr of int32
    ldloc a_int32
    ldloc b_int32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseOr<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int32
    ldloc a_int32
    ldloc b_int32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseOr<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 7
    call void Program::SameAt(native int, native int, int32)
    // Xor of int32
    ldloc a_int32
    ldloc b_int32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Xor<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int32
    ldloc a_int32
    ldloc b_int32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Xor<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 8
    call void Program::SameAt(native int, native int, int32)
    // AndNot of int32
    ldloc a_int32
    ldloc b_int32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::AndNot<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int32
    ldloc a_int32
    ldloc b_int32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::AndNot<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 9
    call void Program::SameAt(native int, native int, int32)
    // Equals of int32
    ldloc a_int32
    ldloc b_int32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Equals<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int32
    ldloc a_int32
    ldloc b_int32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Equals<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 10
    call void Program::SameAt(native int, native int, int32)
    // GreaterThan of int32
    ldloc a_int32
    ldloc b_int32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThan<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int32
    ldloc a_int32
    ldloc b_int32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThan<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 11
    call void Program::SameAt(native int, native int, int32)
    // GreaterThanOrEqual of int32
    ldloc a_int32
    ldloc b_int32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanOrEqual<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int32
    ldloc a_int32
    ldloc b_int32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanOrEqual<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 12
    call void Program::SameAt(native int, native int, int32)
    // LessThan of int32
    ldloc a_int32
    ldloc b_int32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThan<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int32
    ldloc a_int32
    ldloc b_int32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThan<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 13
    call void Program::SameAt(native int, native int, int32)
    // LessThanOrEqual of int32
    ldloc a_int32
    ldloc b_int32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThanOrEqual<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int32
    ldloc a_int32
    ldloc b_int32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThanOrEqual<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 14
    call void Program::SameAt(native int, native int, int32)
    // op_Addition of int32
    ldloc a_int32
    ldloc b_int32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_int32
    ldloc a_int32
    ldloc b_int32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 15
    call void Program::SameAt(native int, native int, int32)
    // op_Subtraction of int32
    ldloc a_int32
    ldloc b_int32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_int32
    ldloc a_int32
    ldloc b_int32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 16
    call void Program::SameAt(native int, native int, int32)
    // op_BitwiseAnd of int32
    ldloc a_int32
    ldloc b_int32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>::op_BitwiseAnd(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_int32
    ldloc a_int32
    ldloc b_int32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>::op_BitwiseAnd(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 17
    call void Program::SameAt(native int, native int, int32)
    // op_BitwiseOr of int32
    ldloc a_int32
    ldloc b_int32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>::op_BitwiseOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_int32
    ldloc a_int32
    ldloc b_int32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>::op_BitwiseOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 18
    call void Program::SameAt(native int, native int, int32)
    // op_ExclusiveOr of int32
    ldloc a_int32
    ldloc b_int32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>::op_ExclusiveOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_int32
    ldloc a_int32
    ldloc b_int32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>::op_ExclusiveOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 19
    call void Program::SameAt(native int, native int, int32)
    // Negate of int32
    ldloc a_int32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int32
    ldloc a_int32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 20
    call void Program::SameAt(native int, native int, int32)
    // Negate of int32
    ldloc b_int32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int32
    ldloc b_int32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 21
    call void Program::SameAt(native int, native int, int32)
    // OnesComplement of int32
    ldloc a_int32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int32
    ldloc a_int32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 22
    call void Program::SameAt(native int, native int, int32)
    // OnesComplement of int32
    ldloc b_int32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int32
    ldloc b_int32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 23
    call void Program::SameAt(native int, native int, int32)
    // ToScalar of int32
    ldloc a_int32
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_int32
    ldloca s_int32
    call int64 Program::Bits_int32(int32&)
    stloc x1
    ldloc a_int32
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli int32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc s_int32
    ldloca s_int32
    call int64 Program::Bits_int32(int32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 24
    call void Program::SameBits(int64, int64, int32)
    // ExtractMostSignificantBits of int32
    ldloc a_int32
    call uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x1
    ldloc a_int32
    ldftn uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli uint32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 25
    call void Program::SameBits(int64, int64, int32)
    // EqualsAll of int32
    ldloc a_int32
    ldloc b_int32
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAll<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x1
    ldloc a_int32
    ldloc b_int32
    ldftn bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAll<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli bool(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 26
    call void Program::SameBits(int64, int64, int32)
    // EqualsAny of int32
    ldloc a_int32
    ldloc b_int32
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAny<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x1
    ldloc a_int32
    ldloc b_int32
    ldftn bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAny<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli bool(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 27
    call void Program::SameBits(int64, int64, int32)
    // Sum of int32
    ldloc a_int32
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_int32
    ldloca s_int32
    call int64 Program::Bits_int32(int32&)
    stloc x1
    ldloc a_int32
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli int32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc s_int32
    ldloca s_int32
    call int64 Program::Bits_int32(int32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 28
    call void Program::SameBits(int64, int64, int32)
    // GetElement 0 of int32
    ldloc a_int32
    ldc.i4 0
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    stloc s_int32
    ldloca s_int32
    call int64 Program::Bits_int32(int32&)
    stloc x1
    ldloc a_int32
    ldc.i4 0
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    calli int32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, int32)
    stloc s_int32
    ldloca s_int32
    call int64 Program::Bits_int32(int32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 29
    call void Program::SameBits(int64, int64, int32)
    // WithElement 0 of int32
    ldloc a_int32
    ldc.i4 0
    ldloc b_int32
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    stloc r1_int32
    ldloc a_int32
    ldc.i4 0
    ldloc b_int32
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, int32, int32)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 30
    call void Program::SameAt(native int, native int, int32)
    // GetElement 3 of int32
    ldloc a_int32
    ldc.i4 3
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    stloc s_int32
    ldloca s_int32
    call int64 Program::Bits_int32(int32&)
    stloc x1
    ldloc a_int32
    ldc.i4 3
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    calli int32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, int32)
    stloc s_int32
    ldloca s_int32
    call int64 Program::Bits_int32(int32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 31
    call void Program::SameBits(int64, int64, int32)
    // WithElement 3 of int32
    ldloc a_int32
    ldc.i4 3
    ldloc b_int32
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    stloc r1_int32
    ldloc a_int32
    ldc.i4 3
    ldloc b_int32
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>, int32, int32)
    stloc r2_int32
    ldloca r1_int32
    conv.u
    ldloca r2_int32
    conv.u
    ldc.i4 32
    call void Program::SameAt(native int, native int, int32)
    // GetElement 4 of int32 throws
    .try {
      ldloc a_int32
      ldc.i4 4
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
      pop
      ldc.i4 33
      call void Program::Fail(int32)
      leave.s G33
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s G33
    }
  G33:
    // WithElement 4 of int32 throws
    .try {
      ldloc a_int32
      ldc.i4 4
      ldloc b_int32
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
      call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
      pop
      ldc.i4 34
      call void Program::Fail(int32)
      leave.s W34
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s W34
    }
  W34:
    // GetElement -1 of int32 throws
    .try {
      ldloc a_int32
      ldc.i4 -1
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
      pop
      ldc.i4 35
      call void Program::Fail(int32)
      leave.s G35
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s G35
    }
  G35:
    // WithElement -1 of int32 throws
    .try {
      ldloc a_int32
      ldc.i4 -1
      ldloc b_int32
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
      call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
      pop
      ldc.i4 36
      call void Program::Fail(int32)
      leave.s W36
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s W36
    }
  W36:
    ldc.r4 float32(0x00000000)
    ldc.r4 float32(0x7FC00001)
    ldc.r4 float32(0x7F800000)
    ldc.r4 float32(0xC0600000)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(float32, float32, float32, float32)
    stloc a_float32
    ldc.r4 float32(0x80000000)
    ldc.r4 float32(0x40000000)
    ldc.r4 float32(0xFF800000)
    ldc.r4 float32(0xFFC00002)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(float32, float32, float32, float32)
    stloc b_float32
    // Add of float32
    ldloc a_float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32
    ldloc a_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 37
    call void Program::SameAt(native int, native int, int32)
    // Subtract of float32
    ldloc a_float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Subtract<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32
    ldloc a_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Subtract<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 38
    call void Program::SameAt(native int, native int, int32)
    // Multiply of float32
    ldloc a_float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32
    ldloc a_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 39
    call void Program::SameAt(native int, native int, int32)
    // Min of float32
    ldloc a_float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Min<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32
    ldloc a_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Min<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 40
    call void Program::SameAt(native int, native int, int32)
    // Max of float32
    ldloc a_float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Max<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32
    ldloc a_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Max<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 41
    call void Program::SameAt(native int, native int, int32)
    // BitwiseAnd of float32
    ldloc a_float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseAnd<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32
    ldloc a_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseAnd<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 42
    call void Program::SameAt(native int, native int, int32)
    // BitwiseOr of float32
    ldloc a_float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseOr<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32
    ldloc a_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseOr<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 43
    call void Program::SameAt(native int, native int, int32)
    // Xor of float32
    ldloc a_float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Xor<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32
    ldloc a_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Xor<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 44
    call void Program::SameAt(native int, native int, int32)
    // AndNot of float32
    ldloc a_float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::AndNot<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32
    ldloc a_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::AndNot<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 45
    call void Program::SameAt(native int, native int, int32)
    // Equals of float32
    ldloc a_float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Equals<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32
    ldloc a_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Equals<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 46
    call void Program::SameAt(native int, native int, int32)
    // GreaterThan of float32
    ldloc a_float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThan<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32
    ldloc a_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThan<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 47
    call void Program::SameAt(native int, native int, int32)
    // GreaterThanOrEqual of float32
    ldloc a_float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanOrEqual<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32
    ldloc a_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanOrEqual<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 48
    call void Program::SameAt(native int, native int, int32)
    // LessThan of float32
    ldloc a_float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThan<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32
    ldloc a_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThan<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 49
    call void Program::SameAt(native int, native int, int32)
    // LessThanOrEqual of float32
    ldloc a_float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThanOrEqual<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32
    ldloc a_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThanOrEqual<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 50
    call void Program::SameAt(native int, native int, int32)
    // Divide of float32
    ldloc a_float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Divide<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32
    ldloc a_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Divide<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 51
    call void Program::SameAt(native int, native int, int32)
    // op_Addition of float32
    ldloc a_float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float32
    ldloc a_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 52
    call void Program::SameAt(native int, native int, int32)
    // op_Subtraction of float32
    ldloc a_float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float32
    ldloc a_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 53
    call void Program::SameAt(native int, native int, int32)
    // op_BitwiseAnd of float32
    ldloc a_float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_BitwiseAnd(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float32
    ldloc a_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_BitwiseAnd(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 54
    call void Program::SameAt(native int, native int, int32)
    // op_BitwiseOr of float32
    ldloc a_float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_BitwiseOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float32
    ldloc a_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_BitwiseOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 55
    call void Program::SameAt(native int, native int, int32)
    // op_ExclusiveOr of float32
    ldloc a_float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_ExclusiveOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float32
    ldloc a_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_ExclusiveOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 56
    call void Program::SameAt(native int, native int, int32)
    // op_Multiply of float32
    ldloc a_float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_Multiply(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float32
    ldloc a_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_Multiply(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 57
    call void Program::SameAt(native int, native int, int32)
    // op_Division of float32
    ldloc a_float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_Division(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float32
    ldloc a_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_Division(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 58
    call void Program::SameAt(native int, native int, int32)
    // Negate of float32
    ldloc a_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32
    ldloc a_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 59
    call void Program::SameAt(native int, native int, int32)
    // Negate of float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 60
    call void Program::SameAt(native int, native int, int32)
    // OnesComplement of float32
    ldloc a_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32
    ldloc a_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 61
    call void Program::SameAt(native int, native int, int32)
    // OnesComplement of float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 62
    call void Program::SameAt(native int, native int, int32)
    // Abs of float32
    ldloc a_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Abs<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32
    ldloc a_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Abs<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 63
    call void Program::SameAt(native int, native int, int32)
    // Abs of float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Abs<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Abs<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 64
    call void Program::SameAt(native int, native int, int32)
    // Sqrt of float32
    ldloc a_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sqrt<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32
    ldloc a_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sqrt<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 65
    call void Program::SameAt(native int, native int, int32)
    // Sqrt of float32
    ldloc b_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sqrt<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32
    ldloc b_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sqrt<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 66
    call void Program::SameAt(native int, native int, int32)
    // ToScalar of float32
    ldloc a_float32
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_float32
    ldloca s_float32
    call int64 Program::Bits_float32(float32&)
    stloc x1
    ldloc a_float32
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli float32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc s_float32
    ldloca s_float32
    call int64 Program::Bits_float32(float32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 67
    call void Program::SameBits(int64, int64, int32)
    // ExtractMostSignificantBits of float32
    ldloc a_float32
    call uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x1
    ldloc a_float32
    ldftn uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli uint32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 68
    call void Program::SameBits(int64, int64, int32)
    // EqualsAll of float32
    ldloc a_float32
    ldloc b_float32
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAll<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x1
    ldloc a_float32
    ldloc b_float32
    ldftn bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAll<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli bool(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 69
    call void Program::SameBits(int64, int64, int32)
    // EqualsAny of float32
    ldloc a_float32
    ldloc b_float32
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAny<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x1
    ldloc a_float32
    ldloc b_float32
    ldftn bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAny<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli bool(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 70
    call void Program::SameBits(int64, int64, int32)
    // Sum of float32
    ldloc a_float32
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_float32
    ldloca s_float32
    call int64 Program::Bits_float32(float32&)
    stloc x1
    ldloc a_float32
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli float32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc s_float32
    ldloca s_float32
    call int64 Program::Bits_float32(float32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 71
    call void Program::SameBits(int64, int64, int32)
    // Dot of float32
    ldloc a_float32
    ldloc b_float32
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Dot<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_float32
    ldloca s_float32
    call int64 Program::Bits_float32(float32&)
    stloc x1
    ldloc a_float32
    ldloc b_float32
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Dot<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli float32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc s_float32
    ldloca s_float32
    call int64 Program::Bits_float32(float32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 72
    call void Program::SameBits(int64, int64, int32)
    // GetElement 0 of float32
    ldloc a_float32
    ldc.i4 0
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    stloc s_float32
    ldloca s_float32
    call int64 Program::Bits_float32(float32&)
    stloc x1
    ldloc a_float32
    ldc.i4 0
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    calli float32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, int32)
    stloc s_float32
    ldloca s_float32
    call int64 Program::Bits_float32(float32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 73
    call void Program::SameBits(int64, int64, int32)
    // WithElement 0 of float32
    ldloc a_float32
    ldc.i4 0
    ldloc b_float32
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    stloc r1_float32
    ldloc a_float32
    ldc.i4 0
    ldloc b_float32
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, int32, float32)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 74
    call void Program::SameAt(native int, native int, int32)
    // GetElement 3 of float32
    ldloc a_float32
    ldc.i4 3
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    stloc s_float32
    ldloca s_float32
    call int64 Program::Bits_float32(float32&)
    stloc x1
    ldloc a_float32
    ldc.i4 3
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    calli float32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, int32)
    stloc s_float32
    ldloca s_float32
    call int64 Program::Bits_float32(float32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 75
    call void Program::SameBits(int64, int64, int32)
    // WithElement 3 of float32
    ldloc a_float32
    ldc.i4 3
    ldloc b_float32
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    stloc r1_float32
    ldloc a_float32
    ldc.i4 3
    ldloc b_float32
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, int32, float32)
    stloc r2_float32
    ldloca r1_float32
    conv.u
    ldloca r2_float32
    conv.u
    ldc.i4 76
    call void Program::SameAt(native int, native int, int32)
    // GetElement 4 of float32 throws
    .try {
      ldloc a_float32
      ldc.i4 4
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
      pop
      ldc.i4 77
      call void Program::Fail(int32)
      leave.s G77
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s G77
    }
  G77:
    // WithElement 4 of float32 throws
    .try {
      ldloc a_float32
      ldc.i4 4
      ldloc b_float32
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
      call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
      pop
      ldc.i4 78
      call void Program::Fail(int32)
      leave.s W78
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s W78
    }
  W78:
    // GetElement -1 of float32 throws
    .try {
      ldloc a_float32
      ldc.i4 -1
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
      pop
      ldc.i4 79
      call void Program::Fail(int32)
      leave.s G79
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s G79
    }
  G79:
    // WithElement -1 of float32 throws
    .try {
      ldloc a_float32
      ldc.i4 -1
      ldloc b_float32
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
      call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
      pop
      ldc.i4 80
      call void Program::Fail(int32)
      leave.s W80
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s W80
    }
  W80:
    ldc.r4 float32(0x7F7FFFFF)
    ldc.r4 float32(0xFF7FFFFF)
    ldc.r4 float32(0x80000000)
    ldc.r4 float32(0x3F800000)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(float32, float32, float32, float32)
    stloc a_float32b
    ldc.r4 float32(0x00000000)
    ldc.r4 float32(0x7FC00000)
    ldc.r4 float32(0x80000000)
    ldc.r4 float32(0xBF800000)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(float32, float32, float32, float32)
    stloc b_float32b
    // Add of float32b
    ldloc a_float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 81
    call void Program::SameAt(native int, native int, int32)
    // Subtract of float32b
    ldloc a_float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Subtract<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Subtract<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 82
    call void Program::SameAt(native int, native int, int32)
    // Multiply of float32b
    ldloc a_float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 83
    call void Program::SameAt(native int, native int, int32)
    // Min of float32b
    ldloc a_float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Min<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Min<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 84
    call void Program::SameAt(native int, native int, int32)
    // Max of float32b
    ldloc a_float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Max<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Max<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 85
    call void Program::SameAt(native int, native int, int32)
    // BitwiseAnd of float32b
    ldloc a_float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseAnd<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseAnd<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 86
    call void Program::SameAt(native int, native int, int32)
    // BitwiseOr of float32b
    ldloc a_float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseOr<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseOr<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 87
    call void Program::SameAt(native int, native int, int32)
    // Xor of float32b
    ldloc a_float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Xor<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Xor<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 88
    call void Program::SameAt(native int, native int, int32)
    // AndNot of float32b
    ldloc a_float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::AndNot<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::AndNot<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 89
    call void Program::SameAt(native int, native int, int32)
    // Equals of float32b
    ldloc a_float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Equals<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Equals<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 90
    call void Program::SameAt(native int, native int, int32)
    // GreaterThan of float32b
    ldloc a_float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThan<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThan<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 91
    call void Program::SameAt(native int, native int, int32)
    // GreaterThanOrEqual of float32b
    ldloc a_float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanOrEqual<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanOrEqual<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 92
    call void Program::SameAt(native int, native int, int32)
    // LessThan of float32b
    ldloc a_float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThan<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThan<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 93
    call void Program::SameAt(native int, native int, int32)
    // LessThanOrEqual of float32b
    ldloc a_float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThanOrEqual<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThanOrEqual<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 94
    call void Program::SameAt(native int, native int, int32)
    // Divide of float32b
    ldloc a_float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Divide<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Divide<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 95
    call void Program::SameAt(native int, native int, int32)
    // op_Addition of float32b
    ldloc a_float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 96
    call void Program::SameAt(native int, native int, int32)
    // op_Subtraction of float32b
    ldloc a_float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 97
    call void Program::SameAt(native int, native int, int32)
    // op_BitwiseAnd of float32b
    ldloc a_float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_BitwiseAnd(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_BitwiseAnd(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 98
    call void Program::SameAt(native int, native int, int32)
    // op_BitwiseOr of float32b
    ldloc a_float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_BitwiseOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_BitwiseOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 99
    call void Program::SameAt(native int, native int, int32)
    // op_ExclusiveOr of float32b
    ldloc a_float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_ExclusiveOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_ExclusiveOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 100
    call void Program::SameAt(native int, native int, int32)
    // op_Multiply of float32b
    ldloc a_float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_Multiply(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_Multiply(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 101
    call void Program::SameAt(native int, native int, int32)
    // op_Division of float32b
    ldloc a_float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_Division(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>::op_Division(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 102
    call void Program::SameAt(native int, native int, int32)
    // Negate of float32b
    ldloc a_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 103
    call void Program::SameAt(native int, native int, int32)
    // Negate of float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 104
    call void Program::SameAt(native int, native int, int32)
    // OnesComplement of float32b
    ldloc a_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 105
    call void Program::SameAt(native int, native int, int32)
    // OnesComplement of float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 106
    call void Program::SameAt(native int, native int, int32)
    // Abs of float32b
    ldloc a_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Abs<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Abs<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 107
    call void Program::SameAt(native int, native int, int32)
    // Abs of float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Abs<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Abs<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 108
    call void Program::SameAt(native int, native int, int32)
    // Sqrt of float32b
    ldloc a_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sqrt<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32b
    ldloc a_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sqrt<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 109
    call void Program::SameAt(native int, native int, int32)
    // Sqrt of float32b
    ldloc b_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sqrt<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float32b
    ldloc b_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sqrt<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 110
    call void Program::SameAt(native int, native int, int32)
    // ToScalar of float32b
    ldloc a_float32b
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_float32
    ldloca s_float32
    call int64 Program::Bits_float32(float32&)
    stloc x1
    ldloc a_float32b
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli float32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc s_float32
    ldloca s_float32
    call int64 Program::Bits_float32(float32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 111
    call void Program::SameBits(int64, int64, int32)
    // ExtractMostSignificantBits of float32b
    ldloc a_float32b
    call uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x1
    ldloc a_float32b
    ldftn uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli uint32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 112
    call void Program::SameBits(int64, int64, int32)
    // EqualsAll of float32b
    ldloc a_float32b
    ldloc b_float32b
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAll<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x1
    ldloc a_float32b
    ldloc b_float32b
    ldftn bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAll<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli bool(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 113
    call void Program::SameBits(int64, int64, int32)
    // EqualsAny of float32b
    ldloc a_float32b
    ldloc b_float32b
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAny<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x1
    ldloc a_float32b
    ldloc b_float32b
    ldftn bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAny<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli bool(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 114
    call void Program::SameBits(int64, int64, int32)
    // Sum of float32b
    ldloc a_float32b
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_float32
    ldloca s_float32
    call int64 Program::Bits_float32(float32&)
    stloc x1
    ldloc a_float32b
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli float32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc s_float32
    ldloca s_float32
    call int64 Program::Bits_float32(float32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 115
    call void Program::SameBits(int64, int64, int32)
    // Dot of float32b
    ldloc a_float32b
    ldloc b_float32b
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Dot<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_float32
    ldloca s_float32
    call int64 Program::Bits_float32(float32&)
    stloc x1
    ldloc a_float32b
    ldloc b_float32b
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Dot<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli float32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc s_float32
    ldloca s_float32
    call int64 Program::Bits_float32(float32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 116
    call void Program::SameBits(int64, int64, int32)
    // GetElement 0 of float32b
    ldloc a_float32b
    ldc.i4 0
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    stloc s_float32
    ldloca s_float32
    call int64 Program::Bits_float32(float32&)
    stloc x1
    ldloc a_float32b
    ldc.i4 0
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    calli float32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, int32)
    stloc s_float32
    ldloca s_float32
    call int64 Program::Bits_float32(float32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 117
    call void Program::SameBits(int64, int64, int32)
    // WithElement 0 of float32b
    ldloc a_float32b
    ldc.i4 0
    ldloc b_float32b
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    stloc r1_float32b
    ldloc a_float32b
    ldc.i4 0
    ldloc b_float32b
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, int32, float32)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 118
    call void Program::SameAt(native int, native int, int32)
    // GetElement 3 of float32b
    ldloc a_float32b
    ldc.i4 3
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    stloc s_float32
    ldloca s_float32
    call int64 Program::Bits_float32(float32&)
    stloc x1
    ldloc a_float32b
    ldc.i4 3
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    calli float32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, int32)
    stloc s_float32
    ldloca s_float32
    call int64 Program::Bits_float32(float32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 119
    call void Program::SameBits(int64, int64, int32)
    // WithElement 3 of float32b
    ldloc a_float32b
    ldc.i4 3
    ldloc b_float32b
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    stloc r1_float32b
    ldloc a_float32b
    ldc.i4 3
    ldloc b_float32b
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>, int32, float32)
    stloc r2_float32b
    ldloca r1_float32b
    conv.u
    ldloca r2_float32b
    conv.u
    ldc.i4 120
    call void Program::SameAt(native int, native int, int32)
    // GetElement 4 of float32b throws
    .try {
      ldloc a_float32b
      ldc.i4 4
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
      pop
      ldc.i4 121
      call void Program::Fail(int32)
      leave.s G121
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s G121
    }
  G121:
    // WithElement 4 of float32b throws
    .try {
      ldloc a_float32b
      ldc.i4 4
      ldloc b_float32b
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
      call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
      pop
      ldc.i4 122
      call void Program::Fail(int32)
      leave.s W122
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s W122
    }
  W122:
    // GetElement -1 of float32b throws
    .try {
      ldloc a_float32b
      ldc.i4 -1
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
      pop
      ldc.i4 123
      call void Program::Fail(int32)
      leave.s G123
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s G123
    }
  G123:
    // WithElement -1 of float32b throws
    .try {
      ldloc a_float32b
      ldc.i4 -1
      ldloc b_float32b
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
      call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
      pop
      ldc.i4 124
      call void Program::Fail(int32)
      leave.s W124
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s W124
    }
  W124:
    ldc.r8 float64(0x8000000000000000)
    ldc.r8 float64(0x7FF8000000000123)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(float64, float64)
    stloc a_float64
    ldc.r8 float64(0x0000000000000000)
    ldc.r8 float64(0x7FF0000000000000)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(float64, float64)
    stloc b_float64
    // Add of float64
    ldloc a_float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64
    ldloc a_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 125
    call void Program::SameAt(native int, native int, int32)
    // Subtract of float64
    ldloc a_float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Subtract<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64
    ldloc a_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Subtract<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 126
    call void Program::SameAt(native int, native int, int32)
    // Multiply of float64
    ldloc a_float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64
    ldloc a_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 127
    call void Program::SameAt(native int, native int, int32)
    // Min of float64
    ldloc a_float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Min<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64
    ldloc a_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Min<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 128
    call void Program::SameAt(native int, native int, int32)
    // Max of float64
    ldloc a_float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Max<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64
    ldloc a_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Max<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 129
    call void Program::SameAt(native int, native int, int32)
    // BitwiseAnd of float64
    ldloc a_float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseAnd<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64
    ldloc a_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseAnd<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 130
    call void Program::SameAt(native int, native int, int32)
    // BitwiseOr of float64
    ldloc a_float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseOr<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64
    ldloc a_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseOr<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 131
    call void Program::SameAt(native int, native int, int32)
    // Xor of float64
    ldloc a_float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Xor<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64
    ldloc a_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Xor<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 132
    call void Program::SameAt(native int, native int, int32)
    // AndNot of float64
    ldloc a_float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::AndNot<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64
    ldloc a_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::AndNot<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 133
    call void Program::SameAt(native int, native int, int32)
    // Equals of float64
    ldloc a_float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Equals<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64
    ldloc a_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Equals<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 134
    call void Program::SameAt(native int, native int, int32)
    // GreaterThan of float64
    ldloc a_float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThan<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64
    ldloc a_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThan<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 135
    call void Program::SameAt(native int, native int, int32)
    // GreaterThanOrEqual of float64
    ldloc a_float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanOrEqual<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64
    ldloc a_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanOrEqual<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 136
    call void Program::SameAt(native int, native int, int32)
    // LessThan of float64
    ldloc a_float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThan<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64
    ldloc a_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThan<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 137
    call void Program::SameAt(native int, native int, int32)
    // LessThanOrEqual of float64
    ldloc a_float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThanOrEqual<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64
    ldloc a_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThanOrEqual<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 138
    call void Program::SameAt(native int, native int, int32)
    // Divide of float64
    ldloc a_float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Divide<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64
    ldloc a_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Divide<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 139
    call void Program::SameAt(native int, native int, int32)
    // op_Addition of float64
    ldloc a_float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float64
    ldloc a_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 140
    call void Program::SameAt(native int, native int, int32)
    // op_Subtraction of float64
    ldloc a_float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float64
    ldloc a_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 141
    call void Program::SameAt(native int, native int, int32)
    // op_BitwiseAnd of float64
    ldloc a_float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_BitwiseAnd(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float64
    ldloc a_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_BitwiseAnd(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 142
    call void Program::SameAt(native int, native int, int32)
    // op_BitwiseOr of float64
    ldloc a_float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_BitwiseOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float64
    ldloc a_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_BitwiseOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 143
    call void Program::SameAt(native int, native int, int32)
    // op_ExclusiveOr of float64
    ldloc a_float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_ExclusiveOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float64
    ldloc a_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_ExclusiveOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 144
    call void Program::SameAt(native int, native int, int32)
    // op_Multiply of float64
    ldloc a_float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_Multiply(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float64
    ldloc a_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_Multiply(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 145
    call void Program::SameAt(native int, native int, int32)
    // op_Division of float64
    ldloc a_float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_Division(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float64
    ldloc a_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_Division(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 146
    call void Program::SameAt(native int, native int, int32)
    // Negate of float64
    ldloc a_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64
    ldloc a_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 147
    call void Program::SameAt(native int, native int, int32)
    // Negate of float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 148
    call void Program::SameAt(native int, native int, int32)
    // OnesComplement of float64
    ldloc a_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64
    ldloc a_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 149
    call void Program::SameAt(native int, native int, int32)
    // OnesComplement of float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 150
    call void Program::SameAt(native int, native int, int32)
    // Abs of float64
    ldloc a_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Abs<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64
    ldloc a_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Abs<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 151
    call void Program::SameAt(native int, native int, int32)
    // Abs of float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Abs<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Abs<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 152
    call void Program::SameAt(native int, native int, int32)
    // Sqrt of float64
    ldloc a_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sqrt<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64
    ldloc a_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sqrt<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 153
    call void Program::SameAt(native int, native int, int32)
    // Sqrt of float64
    ldloc b_float64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sqrt<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64
    ldloc b_float64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sqrt<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 154
    call void Program::SameAt(native int, native int, int32)
    // ToScalar of float64
    ldloc a_float64
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_float64
    ldloca s_float64
    call int64 Program::Bits_float64(float64&)
    stloc x1
    ldloc a_float64
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli float64(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc s_float64
    ldloca s_float64
    call int64 Program::Bits_float64(float64&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 155
    call void Program::SameBits(int64, int64, int32)
    // ExtractMostSignificantBits of float64
    ldloc a_float64
    call uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x1
    ldloc a_float64
    ldftn uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli uint32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 156
    call void Program::SameBits(int64, int64, int32)
    // EqualsAll of float64
    ldloc a_float64
    ldloc b_float64
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAll<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x1
    ldloc a_float64
    ldloc b_float64
    ldftn bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAll<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli bool(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 157
    call void Program::SameBits(int64, int64, int32)
    // EqualsAny of float64
    ldloc a_float64
    ldloc b_float64
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAny<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x1
    ldloc a_float64
    ldloc b_float64
    ldftn bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAny<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli bool(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 158
    call void Program::SameBits(int64, int64, int32)
    // Sum of float64
    ldloc a_float64
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_float64
    ldloca s_float64
    call int64 Program::Bits_float64(float64&)
    stloc x1
    ldloc a_float64
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli float64(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc s_float64
    ldloca s_float64
    call int64 Program::Bits_float64(float64&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 159
    call void Program::SameBits(int64, int64, int32)
    // Dot of float64
    ldloc a_float64
    ldloc b_float64
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Dot<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_float64
    ldloca s_float64
    call int64 Program::Bits_float64(float64&)
    stloc x1
    ldloc a_float64
    ldloc b_float64
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Dot<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli float64(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc s_float64
    ldloca s_float64
    call int64 Program::Bits_float64(float64&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 160
    call void Program::SameBits(int64, int64, int32)
    // GetElement 0 of float64
    ldloc a_float64
    ldc.i4 0
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    stloc s_float64
    ldloca s_float64
    call int64 Program::Bits_float64(float64&)
    stloc x1
    ldloc a_float64
    ldc.i4 0
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    calli float64(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, int32)
    stloc s_float64
    ldloca s_float64
    call int64 Program::Bits_float64(float64&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 161
    call void Program::SameBits(int64, int64, int32)
    // WithElement 0 of float64
    ldloc a_float64
    ldc.i4 0
    ldloc b_float64
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    stloc r1_float64
    ldloc a_float64
    ldc.i4 0
    ldloc b_float64
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, int32, float64)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 162
    call void Program::SameAt(native int, native int, int32)
    // GetElement 1 of float64
    ldloc a_float64
    ldc.i4 1
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    stloc s_float64
    ldloca s_float64
    call int64 Program::Bits_float64(float64&)
    stloc x1
    ldloc a_float64
    ldc.i4 1
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    calli float64(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, int32)
    stloc s_float64
    ldloca s_float64
    call int64 Program::Bits_float64(float64&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 163
    call void Program::SameBits(int64, int64, int32)
    // WithElement 1 of float64
    ldloc a_float64
    ldc.i4 1
    ldloc b_float64
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    stloc r1_float64
    ldloc a_float64
    ldc.i4 1
    ldloc b_float64
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, int32, float64)
    stloc r2_float64
    ldloca r1_float64
    conv.u
    ldloca r2_float64
    conv.u
    ldc.i4 164
    call void Program::SameAt(native int, native int, int32)
    // GetElement 2 of float64 throws
    .try {
      ldloc a_float64
      ldc.i4 2
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
      pop
      ldc.i4 165
      call void Program::Fail(int32)
      leave.s G165
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s G165
    }
  G165:
    // WithElement 2 of float64 throws
    .try {
      ldloc a_float64
      ldc.i4 2
      ldloc b_float64
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
      call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
      pop
      ldc.i4 166
      call void Program::Fail(int32)
      leave.s W166
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s W166
    }
  W166:
    // GetElement -1 of float64 throws
    .try {
      ldloc a_float64
      ldc.i4 -1
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
      pop
      ldc.i4 167
      call void Program::Fail(int32)
      leave.s G167
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s G167
    }
  G167:
    // WithElement -1 of float64 throws
    .try {
      ldloc a_float64
      ldc.i4 -1
      ldloc b_float64
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
      call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
      pop
      ldc.i4 168
      call void Program::Fail(int32)
      leave.s W168
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s W168
    }
  W168:
    ldc.i4 0
    ldc.i4 1
    ldc.i4 0x8000
    ldc.i4 0xFFFF
    ldc.i4 7
    ldc.i4 0x7FFF
    ldc.i4 3
    ldc.i4 9
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(uint16, uint16, uint16, uint16, uint16, uint16, uint16, uint16)
    stloc a_uint16
    ldc.i4 0xFFFF
    ldc.i4 1
    ldc.i4 0x7FFF
    ldc.i4 0
    ldc.i4 8
    ldc.i4 0x8000
    ldc.i4 3
    ldc.i4 1
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(uint16, uint16, uint16, uint16, uint16, uint16, uint16, uint16)
    stloc b_uint16
    // Add of uint16
    ldloc a_uint16
    ldloc b_uint16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint16
    ldloc a_uint16
    ldloc b_uint16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 169
    call void Program::SameAt(native int, native int, int32)
    // Subtract of uint16
    ldloc a_uint16
    ldloc b_uint16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Subtract<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint16
    ldloc a_uint16
    ldloc b_uint16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Subtract<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 170
    call void Program::SameAt(native int, native int, int32)
    // Multiply of uint16
    ldloc a_uint16
    ldloc b_uint16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint16
    ldloc a_uint16
    ldloc b_uint16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 171
    call void Program::SameAt(native int, native int, int32)
    // Min of uint16
    ldloc a_uint16
    ldloc b_uint16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Min<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint16
    ldloc a_uint16
    ldloc b_uint16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Min<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 172
    call void Program::SameAt(native int, native int, int32)
    // Max of uint16
    ldloc a_uint16
    ldloc b_uint16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Max<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint16
    ldloc a_uint16
    ldloc b_uint16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Max<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 173
    call void Program::SameAt(native int, native int, int32)
    // BitwiseAnd of uint16
    ldloc a_uint16
    ldloc b_uint16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseAnd<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint16
    ldloc a_uint16
    ldloc b_uint16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseAnd<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 174
    call void Program::SameAt(native int, native int, int32)
    // BitwiseOr of uint16
    ldloc a_uint16
    ldloc b_uint16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseOr<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint16
    ldloc a_uint16
    ldloc b_uint16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseOr<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 175
    call void Program::SameAt(native int, native int, int32)
    // Xor of uint16
    ldloc a_uint16
    ldloc b_uint16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Xor<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint16
    ldloc a_uint16
    ldloc b_uint16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Xor<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 176
    call void Program::SameAt(native int, native int, int32)
    // AndNot of uint16
    ldloc a_uint16
    ldloc b_uint16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::AndNot<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint16
    ldloc a_uint16
    ldloc b_uint16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::AndNot<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 177
    call void Program::SameAt(native int, native int, int32)
    // Equals of uint16
    ldloc a_uint16
    ldloc b_uint16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Equals<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint16
    ldloc a_uint16
    ldloc b_uint16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Equals<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 178
    call void Program::SameAt(native int, native int, int32)
    // GreaterThan of uint16
    ldloc a_uint16
    ldloc b_uint16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThan<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint16
    ldloc a_uint16
    ldloc b_uint16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThan<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 179
    call void Program::SameAt(native int, native int, int32)
    // GreaterThanOrEqual of uint16
    ldloc a_uint16
    ldloc b_uint16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanOrEqual<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint16
    ldloc a_uint16
    ldloc b_uint16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanOrEqual<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 180
    call void Program::SameAt(native int, native int, int32)
    // LessThan of uint16
    ldloc a_uint16
    ldloc b_uint16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThan<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint16
    ldloc a_uint16
    ldloc b_uint16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThan<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 181
    call void Program::SameAt(native int, native int, int32)
    // LessThanOrEqual of uint16
    ldloc a_uint16
    ldloc b_uint16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThanOrEqual<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint16
    ldloc a_uint16
    ldloc b_uint16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThanOrEqual<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 182
    call void Program::SameAt(native int, native int, int32)
    // op_Addition of uint16
    ldloc a_uint16
    ldloc b_uint16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_uint16
    ldloc a_uint16
    ldloc b_uint16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 183
    call void Program::SameAt(native int, native int, int32)
    // op_Subtraction of uint16
    ldloc a_uint16
    ldloc b_uint16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_uint16
    ldloc a_uint16
    ldloc b_uint16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 184
    call void Program::SameAt(native int, native int, int32)
    // op_BitwiseAnd of uint16
    ldloc a_uint16
    ldloc b_uint16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>::op_BitwiseAnd(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_uint16
    ldloc a_uint16
    ldloc b_uint16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>::op_BitwiseAnd(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 185
    call void Program::SameAt(native int, native int, int32)
    // op_BitwiseOr of uint16
    ldloc a_uint16
    ldloc b_uint16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>::op_BitwiseOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_uint16
    ldloc a_uint16
    ldloc b_uint16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>::op_BitwiseOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 186
    call void Program::SameAt(native int, native int, int32)
    // op_ExclusiveOr of uint16
    ldloc a_uint16
    ldloc b_uint16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>::op_ExclusiveOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_uint16
    ldloc a_uint16
    ldloc b_uint16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>::op_ExclusiveOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 187
    call void Program::SameAt(native int, native int, int32)
    // Negate of uint16
    ldloc a_uint16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint16
    ldloc a_uint16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 188
    call void Program::SameAt(native int, native int, int32)
    // Negate of uint16
    ldloc b_uint16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint16
    ldloc b_uint16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 189
    call void Program::SameAt(native int, native int, int32)
    // OnesComplement of uint16
    ldloc a_uint16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint16
    ldloc a_uint16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 190
    call void Program::SameAt(native int, native int, int32)
    // OnesComplement of uint16
    ldloc b_uint16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint16
    ldloc b_uint16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 191
    call void Program::SameAt(native int, native int, int32)
    // ToScalar of uint16
    ldloc a_uint16
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_uint16
    ldloca s_uint16
    call int64 Program::Bits_uint16(uint16&)
    stloc x1
    ldloc a_uint16
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli uint16(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc s_uint16
    ldloca s_uint16
    call int64 Program::Bits_uint16(uint16&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 192
    call void Program::SameBits(int64, int64, int32)
    // ExtractMostSignificantBits of uint16
    ldloc a_uint16
    call uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x1
    ldloc a_uint16
    ldftn uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli uint32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 193
    call void Program::SameBits(int64, int64, int32)
    // EqualsAll of uint16
    ldloc a_uint16
    ldloc b_uint16
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAll<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x1
    ldloc a_uint16
    ldloc b_uint16
    ldftn bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAll<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli bool(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 194
    call void Program::SameBits(int64, int64, int32)
    // EqualsAny of uint16
    ldloc a_uint16
    ldloc b_uint16
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAny<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x1
    ldloc a_uint16
    ldloc b_uint16
    ldftn bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAny<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli bool(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 195
    call void Program::SameBits(int64, int64, int32)
    // Sum of uint16
    ldloc a_uint16
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_uint16
    ldloca s_uint16
    call int64 Program::Bits_uint16(uint16&)
    stloc x1
    ldloc a_uint16
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli uint16(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>)
    stloc s_uint16
    ldloca s_uint16
    call int64 Program::Bits_uint16(uint16&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 196
    call void Program::SameBits(int64, int64, int32)
    // GetElement 0 of uint16
    ldloc a_uint16
    ldc.i4 0
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    stloc s_uint16
    ldloca s_uint16
    call int64 Program::Bits_uint16(uint16&)
    stloc x1
    ldloc a_uint16
    ldc.i4 0
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    calli uint16(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, int32)
    stloc s_uint16
    ldloca s_uint16
    call int64 Program::Bits_uint16(uint16&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 197
    call void Program::SameBits(int64, int64, int32)
    // WithElement 0 of uint16
    ldloc a_uint16
    ldc.i4 0
    ldloc b_uint16
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    stloc r1_uint16
    ldloc a_uint16
    ldc.i4 0
    ldloc b_uint16
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, int32, uint16)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 198
    call void Program::SameAt(native int, native int, int32)
    // GetElement 7 of uint16
    ldloc a_uint16
    ldc.i4 7
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    stloc s_uint16
    ldloca s_uint16
    call int64 Program::Bits_uint16(uint16&)
    stloc x1
    ldloc a_uint16
    ldc.i4 7
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    calli uint16(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, int32)
    stloc s_uint16
    ldloca s_uint16
    call int64 Program::Bits_uint16(uint16&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 199
    call void Program::SameBits(int64, int64, int32)
    // WithElement 7 of uint16
    ldloc a_uint16
    ldc.i4 7
    ldloc b_uint16
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    stloc r1_uint16
    ldloc a_uint16
    ldc.i4 7
    ldloc b_uint16
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint16>, int32, uint16)
    stloc r2_uint16
    ldloca r1_uint16
    conv.u
    ldloca r2_uint16
    conv.u
    ldc.i4 200
    call void Program::SameAt(native int, native int, int32)
    // GetElement 8 of uint16 throws
    .try {
      ldloc a_uint16
      ldc.i4 8
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
      pop
      ldc.i4 201
      call void Program::Fail(int32)
      leave.s G201
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s G201
    }
  G201:
    // WithElement 8 of uint16 throws
    .try {
      ldloc a_uint16
      ldc.i4 8
      ldloc b_uint16
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
      call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
      pop
      ldc.i4 202
      call void Program::Fail(int32)
      leave.s W202
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s W202
    }
  W202:
    // GetElement -1 of uint16 throws
    .try {
      ldloc a_uint16
      ldc.i4 -1
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
      pop
      ldc.i4 203
      call void Program::Fail(int32)
      leave.s G203
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s G203
    }
  G203:
    // WithElement -1 of uint16 throws
    .try {
      ldloc a_uint16
      ldc.i4 -1
      ldloc b_uint16
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
      call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<uint16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
      pop
      ldc.i4 204
      call void Program::Fail(int32)
      leave.s W204
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s W204
    }
  W204:
    ldc.i4 0
    ldc.i4 -1
    ldc.i4 0x8000
    ldc.i4 0x7FFF
    ldc.i4 7
    ldc.i4 -7
    ldc.i4 3
    ldc.i4 9
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(int16, int16, int16, int16, int16, int16, int16, int16)
    stloc a_int16
    ldc.i4 0x7FFF
    ldc.i4 1
    ldc.i4 0x7FFF
    ldc.i4 0x8000
    ldc.i4 8
    ldc.i4 -8
    ldc.i4 3
    ldc.i4 -1
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(int16, int16, int16, int16, int16, int16, int16, int16)
    stloc b_int16
    // Add of int16
    ldloc a_int16
    ldloc b_int16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int16
    ldloc a_int16
    ldloc b_int16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 205
    call void Program::SameAt(native int, native int, int32)
    // Subtract of int16
    ldloc a_int16
    ldloc b_int16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Subtract<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int16
    ldloc a_int16
    ldloc b_int16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Subtract<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 206
    call void Program::SameAt(native int, native int, int32)
    // Multiply of int16
    ldloc a_int16
    ldloc b_int16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int16
    ldloc a_int16
    ldloc b_int16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 207
    call void Program::SameAt(native int, native int, int32)
    // Min of int16
    ldloc a_int16
    ldloc b_int16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Min<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int16
    ldloc a_int16
    ldloc b_int16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Min<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 208
    call void Program::SameAt(native int, native int, int32)
    // Max of int16
    ldloc a_int16
    ldloc b_int16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Max<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int16
    ldloc a_int16
    ldloc b_int16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Max<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 209
    call void Program::SameAt(native int, native int, int32)
    // BitwiseAnd of int16
    ldloc a_int16
    ldloc b_int16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseAnd<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int16
    ldloc a_int16
    ldloc b_int16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseAnd<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 210
    call void Program::SameAt(native int, native int, int32)
    // BitwiseOr of int16
    ldloc a_int16
    ldloc b_int16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseOr<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int16
    ldloc a_int16
    ldloc b_int16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseOr<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 211
    call void Program::SameAt(native int, native int, int32)
    // Xor of int16
    ldloc a_int16
    ldloc b_int16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Xor<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int16
    ldloc a_int16
    ldloc b_int16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Xor<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 212
    call void Program::SameAt(native int, native int, int32)
    // AndNot of int16
    ldloc a_int16
    ldloc b_int16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::AndNot<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int16
    ldloc a_int16
    ldloc b_int16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::AndNot<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 213
    call void Program::SameAt(native int, native int, int32)
    // Equals of int16
    ldloc a_int16
    ldloc b_int16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Equals<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int16
    ldloc a_int16
    ldloc b_int16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Equals<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 214
    call void Program::SameAt(native int, native int, int32)
    // GreaterThan of int16
    ldloc a_int16
    ldloc b_int16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThan<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int16
    ldloc a_int16
    ldloc b_int16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThan<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 215
    call void Program::SameAt(native int, native int, int32)
    // GreaterThanOrEqual of int16
    ldloc a_int16
    ldloc b_int16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanOrEqual<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int16
    ldloc a_int16
    ldloc b_int16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanOrEqual<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 216
    call void Program::SameAt(native int, native int, int32)
    // LessThan of int16
    ldloc a_int16
    ldloc b_int16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThan<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int16
    ldloc a_int16
    ldloc b_int16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThan<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 217
    call void Program::SameAt(native int, native int, int32)
    // LessThanOrEqual of int16
    ldloc a_int16
    ldloc b_int16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThanOrEqual<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int16
    ldloc a_int16
    ldloc b_int16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThanOrEqual<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 218
    call void Program::SameAt(native int, native int, int32)
    // op_Addition of int16
    ldloc a_int16
    ldloc b_int16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_int16
    ldloc a_int16
    ldloc b_int16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 219
    call void Program::SameAt(native int, native int, int32)
    // op_Subtraction of int16
    ldloc a_int16
    ldloc b_int16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_int16
    ldloc a_int16
    ldloc b_int16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 220
    call void Program::SameAt(native int, native int, int32)
    // op_BitwiseAnd of int16
    ldloc a_int16
    ldloc b_int16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>::op_BitwiseAnd(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_int16
    ldloc a_int16
    ldloc b_int16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>::op_BitwiseAnd(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 221
    call void Program::SameAt(native int, native int, int32)
    // op_BitwiseOr of int16
    ldloc a_int16
    ldloc b_int16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>::op_BitwiseOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_int16
    ldloc a_int16
    ldloc b_int16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>::op_BitwiseOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 222
    call void Program::SameAt(native int, native int, int32)
    // op_ExclusiveOr of int16
    ldloc a_int16
    ldloc b_int16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>::op_ExclusiveOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_int16
    ldloc a_int16
    ldloc b_int16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>::op_ExclusiveOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 223
    call void Program::SameAt(native int, native int, int32)
    // Negate of int16
    ldloc a_int16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int16
    ldloc a_int16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 224
    call void Program::SameAt(native int, native int, int32)
    // Negate of int16
    ldloc b_int16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int16
    ldloc b_int16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 225
    call void Program::SameAt(native int, native int, int32)
    // OnesComplement of int16
    ldloc a_int16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int16
    ldloc a_int16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 226
    call void Program::SameAt(native int, native int, int32)
    // OnesComplement of int16
    ldloc b_int16
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int16
    ldloc b_int16
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 227
    call void Program::SameAt(native int, native int, int32)
    // ToScalar of int16
    ldloc a_int16
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_int16
    ldloca s_int16
    call int64 Program::Bits_int16(int16&)
    stloc x1
    ldloc a_int16
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli int16(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc s_int16
    ldloca s_int16
    call int64 Program::Bits_int16(int16&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 228
    call void Program::SameBits(int64, int64, int32)
    // ExtractMostSignificantBits of int16
    ldloc a_int16
    call uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x1
    ldloc a_int16
    ldftn uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli uint32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 229
    call void Program::SameBits(int64, int64, int32)
    // EqualsAll of int16
    ldloc a_int16
    ldloc b_int16
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAll<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x1
    ldloc a_int16
    ldloc b_int16
    ldftn bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAll<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli bool(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 230
    call void Program::SameBits(int64, int64, int32)
    // EqualsAny of int16
    ldloc a_int16
    ldloc b_int16
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAny<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x1
    ldloc a_int16
    ldloc b_int16
    ldftn bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAny<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli bool(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 231
    call void Program::SameBits(int64, int64, int32)
    // Sum of int16
    ldloc a_int16
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_int16
    ldloca s_int16
    call int64 Program::Bits_int16(int16&)
    stloc x1
    ldloc a_int16
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli int16(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>)
    stloc s_int16
    ldloca s_int16
    call int64 Program::Bits_int16(int16&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 232
    call void Program::SameBits(int64, int64, int32)
    // GetElement 0 of int16
    ldloc a_int16
    ldc.i4 0
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    stloc s_int16
    ldloca s_int16
    call int64 Program::Bits_int16(int16&)
    stloc x1
    ldloc a_int16
    ldc.i4 0
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    calli int16(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, int32)
    stloc s_int16
    ldloca s_int16
    call int64 Program::Bits_int16(int16&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 233
    call void Program::SameBits(int64, int64, int32)
    // WithElement 0 of int16
    ldloc a_int16
    ldc.i4 0
    ldloc b_int16
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    stloc r1_int16
    ldloc a_int16
    ldc.i4 0
    ldloc b_int16
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, int32, int16)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 234
    call void Program::SameAt(native int, native int, int32)
    // GetElement 7 of int16
    ldloc a_int16
    ldc.i4 7
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    stloc s_int16
    ldloca s_int16
    call int64 Program::Bits_int16(int16&)
    stloc x1
    ldloc a_int16
    ldc.i4 7
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    calli int16(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, int32)
    stloc s_int16
    ldloca s_int16
    call int64 Program::Bits_int16(int16&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 235
    call void Program::SameBits(int64, int64, int32)
    // WithElement 7 of int16
    ldloc a_int16
    ldc.i4 7
    ldloc b_int16
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    stloc r1_int16
    ldloc a_int16
    ldc.i4 7
    ldloc b_int16
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int16>, int32, int16)
    stloc r2_int16
    ldloca r1_int16
    conv.u
    ldloca r2_int16
    conv.u
    ldc.i4 236
    call void Program::SameAt(native int, native int, int32)
    // GetElement 8 of int16 throws
    .try {
      ldloc a_int16
      ldc.i4 8
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
      pop
      ldc.i4 237
      call void Program::Fail(int32)
      leave.s G237
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s G237
    }
  G237:
    // WithElement 8 of int16 throws
    .try {
      ldloc a_int16
      ldc.i4 8
      ldloc b_int16
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
      call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
      pop
      ldc.i4 238
      call void Program::Fail(int32)
      leave.s W238
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s W238
    }
  W238:
    // GetElement -1 of int16 throws
    .try {
      ldloc a_int16
      ldc.i4 -1
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
      pop
      ldc.i4 239
      call void Program::Fail(int32)
      leave.s G239
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s G239
    }
  G239:
    // WithElement -1 of int16 throws
    .try {
      ldloc a_int16
      ldc.i4 -1
      ldloc b_int16
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
      call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<int16>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
      pop
      ldc.i4 240
      call void Program::Fail(int32)
      leave.s W240
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s W240
    }
  W240:
    ldc.i8 0x8000000000000000
    ldc.i8 -2
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(int64, int64)
    stloc a_int64
    ldc.i8 0x7FFFFFFFFFFFFFFF
    ldc.i8 -2
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(int64, int64)
    stloc b_int64
    // Add of int64
    ldloc a_int64
    ldloc b_int64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int64
    ldloc a_int64
    ldloc b_int64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 241
    call void Program::SameAt(native int, native int, int32)
    // Subtract of int64
    ldloc a_int64
    ldloc b_int64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Subtract<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int64
    ldloc a_int64
    ldloc b_int64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Subtract<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 242
    call void Program::SameAt(native int, native int, int32)
    // Multiply of int64
    ldloc a_int64
    ldloc b_int64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int64
    ldloc a_int64
    ldloc b_int64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 243
    call void Program::SameAt(native int, native int, int32)
    // Min of int64
    ldloc a_int64
    ldloc b_int64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Min<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int64
    ldloc a_int64
    ldloc b_int64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Min<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 244
    call void Program::SameAt(native int, native int, int32)
    // Max of int64
    ldloc a_int64
    ldloc b_int64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Max<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int64
    ldloc a_int64
    ldloc b_int64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Max<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 245
    call void Program::SameAt(native int, native int, int32)
    // BitwiseAnd of int64
    ldloc a_int64
    ldloc b_int64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseAnd<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int64
    ldloc a_int64
    ldloc b_int64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseAnd<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 246
    call void Program::SameAt(native int, native int, int32)
    // BitwiseOr of int64
    ldloc a_int64
    ldloc b_int64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseOr<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int64
    ldloc a_int64
    ldloc b_int64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseOr<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 247
    call void Program::SameAt(native int, native int, int32)
    // Xor of int64
    ldloc a_int64
    ldloc b_int64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Xor<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int64
    ldloc a_int64
    ldloc b_int64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Xor<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 248
    call void Program::SameAt(native int, native int, int32)
    // AndNot of int64
    ldloc a_int64
    ldloc b_int64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::AndNot<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int64
    ldloc a_int64
    ldloc b_int64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::AndNot<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 249
    call void Program::SameAt(native int, native int, int32)
    // Equals of int64
    ldloc a_int64
    ldloc b_int64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Equals<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int64
    ldloc a_int64
    ldloc b_int64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Equals<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 250
    call void Program::SameAt(native int, native int, int32)
    // GreaterThan of int64
    ldloc a_int64
    ldloc b_int64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThan<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int64
    ldloc a_int64
    ldloc b_int64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThan<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 251
    call void Program::SameAt(native int, native int, int32)
    // GreaterThanOrEqual of int64
    ldloc a_int64
    ldloc b_int64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanOrEqual<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int64
    ldloc a_int64
    ldloc b_int64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanOrEqual<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 252
    call void Program::SameAt(native int, native int, int32)
    // LessThan of int64
    ldloc a_int64
    ldloc b_int64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThan<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int64
    ldloc a_int64
    ldloc b_int64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThan<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 253
    call void Program::SameAt(native int, native int, int32)
    // LessThanOrEqual of int64
    ldloc a_int64
    ldloc b_int64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThanOrEqual<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int64
    ldloc a_int64
    ldloc b_int64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThanOrEqual<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 254
    call void Program::SameAt(native int, native int, int32)
    // op_Addition of int64
    ldloc a_int64
    ldloc b_int64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_int64
    ldloc a_int64
    ldloc b_int64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 255
    call void Program::SameAt(native int, native int, int32)
    // op_Subtraction of int64
    ldloc a_int64
    ldloc b_int64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_int64
    ldloc a_int64
    ldloc b_int64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 256
    call void Program::SameAt(native int, native int, int32)
    // op_BitwiseAnd of int64
    ldloc a_int64
    ldloc b_int64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>::op_BitwiseAnd(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_int64
    ldloc a_int64
    ldloc b_int64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>::op_BitwiseAnd(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 257
    call void Program::SameAt(native int, native int, int32)
    // op_BitwiseOr of int64
    ldloc a_int64
    ldloc b_int64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>::op_BitwiseOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_int64
    ldloc a_int64
    ldloc b_int64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>::op_BitwiseOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 258
    call void Program::SameAt(native int, native int, int32)
    // op_ExclusiveOr of int64
    ldloc a_int64
    ldloc b_int64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>::op_ExclusiveOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_int64
    ldloc a_int64
    ldloc b_int64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>::op_ExclusiveOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 259
    call void Program::SameAt(native int, native int, int32)
    // Negate of int64
    ldloc a_int64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int64
    ldloc a_int64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 260
    call void Program::SameAt(native int, native int, int32)
    // Negate of int64
    ldloc b_int64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int64
    ldloc b_int64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 261
    call void Program::SameAt(native int, native int, int32)
    // OnesComplement of int64
    ldloc a_int64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int64
    ldloc a_int64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 262
    call void Program::SameAt(native int, native int, int32)
    // OnesComplement of int64
    ldloc b_int64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int64
    ldloc b_int64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 263
    call void Program::SameAt(native int, native int, int32)
    // ToScalar of int64
    ldloc a_int64
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_int64
    ldloca s_int64
    call int64 Program::Bits_int64(int64&)
    stloc x1
    ldloc a_int64
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli int64(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc s_int64
    ldloca s_int64
    call int64 Program::Bits_int64(int64&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 264
    call void Program::SameBits(int64, int64, int32)
    // ExtractMostSignificantBits of int64
    ldloc a_int64
    call uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x1
    ldloc a_int64
    ldftn uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli uint32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 265
    call void Program::SameBits(int64, int64, int32)
    // EqualsAll of int64
    ldloc a_int64
    ldloc b_int64
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAll<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x1
    ldloc a_int64
    ldloc b_int64
    ldftn bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAll<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli bool(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 266
    call void Program::SameBits(int64, int64, int32)
    // EqualsAny of int64
    ldloc a_int64
    ldloc b_int64
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAny<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x1
    ldloc a_int64
    ldloc b_int64
    ldftn bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAny<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli bool(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 267
    call void Program::SameBits(int64, int64, int32)
    // Sum of int64
    ldloc a_int64
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_int64
    ldloca s_int64
    call int64 Program::Bits_int64(int64&)
    stloc x1
    ldloc a_int64
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli int64(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>)
    stloc s_int64
    ldloca s_int64
    call int64 Program::Bits_int64(int64&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 268
    call void Program::SameBits(int64, int64, int32)
    // GetElement 0 of int64
    ldloc a_int64
    ldc.i4 0
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    stloc s_int64
    ldloca s_int64
    call int64 Program::Bits_int64(int64&)
    stloc x1
    ldloc a_int64
    ldc.i4 0
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    calli int64(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, int32)
    stloc s_int64
    ldloca s_int64
    call int64 Program::Bits_int64(int64&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 269
    call void Program::SameBits(int64, int64, int32)
    // WithElement 0 of int64
    ldloc a_int64
    ldc.i4 0
    ldloc b_int64
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    stloc r1_int64
    ldloc a_int64
    ldc.i4 0
    ldloc b_int64
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, int32, int64)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 270
    call void Program::SameAt(native int, native int, int32)
    // GetElement 1 of int64
    ldloc a_int64
    ldc.i4 1
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    stloc s_int64
    ldloca s_int64
    call int64 Program::Bits_int64(int64&)
    stloc x1
    ldloc a_int64
    ldc.i4 1
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    calli int64(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, int32)
    stloc s_int64
    ldloca s_int64
    call int64 Program::Bits_int64(int64&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 271
    call void Program::SameBits(int64, int64, int32)
    // WithElement 1 of int64
    ldloc a_int64
    ldc.i4 1
    ldloc b_int64
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    stloc r1_int64
    ldloc a_int64
    ldc.i4 1
    ldloc b_int64
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int64>, int32, int64)
    stloc r2_int64
    ldloca r1_int64
    conv.u
    ldloca r2_int64
    conv.u
    ldc.i4 272
    call void Program::SameAt(native int, native int, int32)
    // GetElement 2 of int64 throws
    .try {
      ldloc a_int64
      ldc.i4 2
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
      pop
      ldc.i4 273
      call void Program::Fail(int32)
      leave.s G273
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s G273
    }
  G273:
    // WithElement 2 of int64 throws
    .try {
      ldloc a_int64
      ldc.i4 2
      ldloc b_int64
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
      call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
      pop
      ldc.i4 274
      call void Program::Fail(int32)
      leave.s W274
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s W274
    }
  W274:
    // GetElement -1 of int64 throws
    .try {
      ldloc a_int64
      ldc.i4 -1
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
      pop
      ldc.i4 275
      call void Program::Fail(int32)
      leave.s G275
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s G275
    }
  G275:
    // WithElement -1 of int64 throws
    .try {
      ldloc a_int64
      ldc.i4 -1
      ldloc b_int64
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
      call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<int64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
      pop
      ldc.i4 276
      call void Program::Fail(int32)
      leave.s W276
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s W276
    }
  W276:
    ldc.i4 0
    ldc.i4 0xFFFFFFFF
    ldc.i4 0x80000000
    ldc.i4 5
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(uint32, uint32, uint32, uint32)
    stloc a_uint32
    ldc.i4 1
    ldc.i4 0x7FFFFFFF
    ldc.i4 0x80000000
    ldc.i4 4
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(uint32, uint32, uint32, uint32)
    stloc b_uint32
    // Add of uint32
    ldloc a_uint32
    ldloc b_uint32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint32
    ldloc a_uint32
    ldloc b_uint32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 277
    call void Program::SameAt(native int, native int, int32)
    // Subtract of uint32
    ldloc a_uint32
    ldloc b_uint32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Subtract<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint32
    ldloc a_uint32
    ldloc b_uint32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Subtract<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 278
    call void Program::SameAt(native int, native int, int32)
    // Multiply of uint32
    ldloc a_uint32
    ldloc b_uint32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint32
    ldloc a_uint32
    ldloc b_uint32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 279
    call void Program::SameAt(native int, native int, int32)
    // Min of uint32
    ldloc a_uint32
    ldloc b_uint32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Min<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint32
    ldloc a_uint32
    ldloc b_uint32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Min<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 280
    call void Program::SameAt(native int, native int, int32)
    // Max of uint32
    ldloc a_uint32
    ldloc b_uint32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Max<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint32
    ldloc a_uint32
    ldloc b_uint32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Max<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 281
    call void Program::SameAt(native int, native int, int32)
    // BitwiseAnd of uint32
    ldloc a_uint32
    ldloc b_uint32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseAnd<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint32
    ldloc a_uint32
    ldloc b_uint32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseAnd<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 282
    call void Program::SameAt(native int, native int, int32)
    // BitwiseOr of uint32
    ldloc a_uint32
    ldloc b_uint32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseOr<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint32
    ldloc a_uint32
    ldloc b_uint32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseOr<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 283
    call void Program::SameAt(native int, native int, int32)
    // Xor of uint32
    ldloc a_uint32
    ldloc b_uint32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Xor<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint32
    ldloc a_uint32
    ldloc b_uint32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Xor<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 284
    call void Program::SameAt(native int, native int, int32)
    // AndNot of uint32
    ldloc a_uint32
    ldloc b_uint32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::AndNot<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint32
    ldloc a_uint32
    ldloc b_uint32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::AndNot<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 285
    call void Program::SameAt(native int, native int, int32)
    // Equals of uint32
    ldloc a_uint32
    ldloc b_uint32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Equals<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint32
    ldloc a_uint32
    ldloc b_uint32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Equals<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 286
    call void Program::SameAt(native int, native int, int32)
    // GreaterThan of uint32
    ldloc a_uint32
    ldloc b_uint32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThan<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint32
    ldloc a_uint32
    ldloc b_uint32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThan<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 287
    call void Program::SameAt(native int, native int, int32)
    // GreaterThanOrEqual of uint32
    ldloc a_uint32
    ldloc b_uint32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanOrEqual<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint32
    ldloc a_uint32
    ldloc b_uint32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanOrEqual<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 288
    call void Program::SameAt(native int, native int, int32)
    // LessThan of uint32
    ldloc a_uint32
    ldloc b_uint32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThan<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint32
    ldloc a_uint32
    ldloc b_uint32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThan<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 289
    call void Program::SameAt(native int, native int, int32)
    // LessThanOrEqual of uint32
    ldloc a_uint32
    ldloc b_uint32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThanOrEqual<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint32
    ldloc a_uint32
    ldloc b_uint32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThanOrEqual<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 290
    call void Program::SameAt(native int, native int, int32)
    // op_Addition of uint32
    ldloc a_uint32
    ldloc b_uint32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_uint32
    ldloc a_uint32
    ldloc b_uint32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 291
    call void Program::SameAt(native int, native int, int32)
    // op_Subtraction of uint32
    ldloc a_uint32
    ldloc b_uint32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_uint32
    ldloc a_uint32
    ldloc b_uint32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 292
    call void Program::SameAt(native int, native int, int32)
    // op_BitwiseAnd of uint32
    ldloc a_uint32
    ldloc b_uint32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>::op_BitwiseAnd(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_uint32
    ldloc a_uint32
    ldloc b_uint32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>::op_BitwiseAnd(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 293
    call void Program::SameAt(native int, native int, int32)
    // op_BitwiseOr of uint32
    ldloc a_uint32
    ldloc b_uint32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>::op_BitwiseOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_uint32
    ldloc a_uint32
    ldloc b_uint32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>::op_BitwiseOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 294
    call void Program::SameAt(native int, native int, int32)
    // op_ExclusiveOr of uint32
    ldloc a_uint32
    ldloc b_uint32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>::op_ExclusiveOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_uint32
    ldloc a_uint32
    ldloc b_uint32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>::op_ExclusiveOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 295
    call void Program::SameAt(native int, native int, int32)
    // Negate of uint32
    ldloc a_uint32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint32
    ldloc a_uint32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 296
    call void Program::SameAt(native int, native int, int32)
    // Negate of uint32
    ldloc b_uint32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint32
    ldloc b_uint32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 297
    call void Program::SameAt(native int, native int, int32)
    // OnesComplement of uint32
    ldloc a_uint32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint32
    ldloc a_uint32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 298
    call void Program::SameAt(native int, native int, int32)
    // OnesComplement of uint32
    ldloc b_uint32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint32
    ldloc b_uint32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 299
    call void Program::SameAt(native int, native int, int32)
    // ToScalar of uint32
    ldloc a_uint32
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x1
    ldloc a_uint32
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli uint32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 300
    call void Program::SameBits(int64, int64, int32)
    // ExtractMostSignificantBits of uint32
    ldloc a_uint32
    call uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x1
    ldloc a_uint32
    ldftn uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli uint32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 301
    call void Program::SameBits(int64, int64, int32)
    // EqualsAll of uint32
    ldloc a_uint32
    ldloc b_uint32
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAll<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x1
    ldloc a_uint32
    ldloc b_uint32
    ldftn bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAll<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli bool(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 302
    call void Program::SameBits(int64, int64, int32)
    // EqualsAny of uint32
    ldloc a_uint32
    ldloc b_uint32
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAny<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x1
    ldloc a_uint32
    ldloc b_uint32
    ldftn bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAny<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli bool(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 303
    call void Program::SameBits(int64, int64, int32)
    // Sum of uint32
    ldloc a_uint32
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x1
    ldloc a_uint32
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli uint32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 304
    call void Program::SameBits(int64, int64, int32)
    // GetElement 0 of uint32
    ldloc a_uint32
    ldc.i4 0
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x1
    ldloc a_uint32
    ldc.i4 0
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    calli uint32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, int32)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 305
    call void Program::SameBits(int64, int64, int32)
    // WithElement 0 of uint32
    ldloc a_uint32
    ldc.i4 0
    ldloc b_uint32
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    stloc r1_uint32
    ldloc a_uint32
    ldc.i4 0
    ldloc b_uint32
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, int32, uint32)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 306
    call void Program::SameAt(native int, native int, int32)
    // GetElement 3 of uint32
    ldloc a_uint32
    ldc.i4 3
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x1
    ldloc a_uint32
    ldc.i4 3
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    calli uint32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, int32)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 307
    call void Program::SameBits(int64, int64, int32)
    // WithElement 3 of uint32
    ldloc a_uint32
    ldc.i4 3
    ldloc b_uint32
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    stloc r1_uint32
    ldloc a_uint32
    ldc.i4 3
    ldloc b_uint32
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint32>, int32, uint32)
    stloc r2_uint32
    ldloca r1_uint32
    conv.u
    ldloca r2_uint32
    conv.u
    ldc.i4 308
    call void Program::SameAt(native int, native int, int32)
    // GetElement 4 of uint32 throws
    .try {
      ldloc a_uint32
      ldc.i4 4
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
      pop
      ldc.i4 309
      call void Program::Fail(int32)
      leave.s G309
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s G309
    }
  G309:
    // WithElement 4 of uint32 throws
    .try {
      ldloc a_uint32
      ldc.i4 4
      ldloc b_uint32
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
      call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
      pop
      ldc.i4 310
      call void Program::Fail(int32)
      leave.s W310
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s W310
    }
  W310:
    // GetElement -1 of uint32 throws
    .try {
      ldloc a_uint32
      ldc.i4 -1
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
      pop
      ldc.i4 311
      call void Program::Fail(int32)
      leave.s G311
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s G311
    }
  G311:
    // WithElement -1 of uint32 throws
    .try {
      ldloc a_uint32
      ldc.i4 -1
      ldloc b_uint32
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
      call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<uint32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
      pop
      ldc.i4 312
      call void Program::Fail(int32)
      leave.s W312
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s W312
    }
  W312:
    ldc.i4 0
    ldc.i4 255
    ldc.i4 128
    ldc.i4 127
    ldc.i4 1
    ldc.i4 2
    ldc.i4 3
    ldc.i4 4
    ldc.i4 5
    ldc.i4 6
    ldc.i4 7
    ldc.i4 8
    ldc.i4 9
    ldc.i4 200
    ldc.i4 100
    ldc.i4 50
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8)
    stloc a_uint8
    ldc.i4 255
    ldc.i4 255
    ldc.i4 127
    ldc.i4 128
    ldc.i4 0
    ldc.i4 2
    ldc.i4 4
    ldc.i4 3
    ldc.i4 5
    ldc.i4 9
    ldc.i4 7
    ldc.i4 1
    ldc.i4 9
    ldc.i4 100
    ldc.i4 200
    ldc.i4 51
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8, uint8)
    stloc b_uint8
    // Add of uint8
    ldloc a_uint8
    ldloc b_uint8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint8
    ldloc a_uint8
    ldloc b_uint8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 313
    call void Program::SameAt(native int, native int, int32)
    // Subtract of uint8
    ldloc a_uint8
    ldloc b_uint8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Subtract<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint8
    ldloc a_uint8
    ldloc b_uint8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Subtract<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 314
    call void Program::SameAt(native int, native int, int32)
    // Multiply of uint8
    ldloc a_uint8
    ldloc b_uint8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint8
    ldloc a_uint8
    ldloc b_uint8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 315
    call void Program::SameAt(native int, native int, int32)
    // Min of uint8
    ldloc a_uint8
    ldloc b_uint8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Min<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint8
    ldloc a_uint8
    ldloc b_uint8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Min<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 316
    call void Program::SameAt(native int, native int, int32)
    // Max of uint8
    ldloc a_uint8
    ldloc b_uint8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Max<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint8
    ldloc a_uint8
    ldloc b_uint8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Max<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 317
    call void Program::SameAt(native int, native int, int32)
    // BitwiseAnd of uint8
    ldloc a_uint8
    ldloc b_uint8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseAnd<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint8
    ldloc a_uint8
    ldloc b_uint8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseAnd<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 318
    call void Program::SameAt(native int, native int, int32)
    // BitwiseOr of uint8
    ldloc a_uint8
    ldloc b_uint8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseOr<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint8
    ldloc a_uint8
    ldloc b_uint8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseOr<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 319
    call void Program::SameAt(native int, native int, int32)
    // Xor of uint8
    ldloc a_uint8
    ldloc b_uint8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Xor<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint8
    ldloc a_uint8
    ldloc b_uint8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Xor<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 320
    call void Program::SameAt(native int, native int, int32)
    // AndNot of uint8
    ldloc a_uint8
    ldloc b_uint8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::AndNot<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint8
    ldloc a_uint8
    ldloc b_uint8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::AndNot<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 321
    call void Program::SameAt(native int, native int, int32)
    // Equals of uint8
    ldloc a_uint8
    ldloc b_uint8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Equals<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint8
    ldloc a_uint8
    ldloc b_uint8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Equals<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 322
    call void Program::SameAt(native int, native int, int32)
    // GreaterThan of uint8
    ldloc a_uint8
    ldloc b_uint8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThan<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint8
    ldloc a_uint8
    ldloc b_uint8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThan<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 323
    call void Program::SameAt(native int, native int, int32)
    // GreaterThanOrEqual of uint8
    ldloc a_uint8
    ldloc b_uint8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanOrEqual<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint8
    ldloc a_uint8
    ldloc b_uint8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanOrEqual<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 324
    call void Program::SameAt(native int, native int, int32)
    // LessThan of uint8
    ldloc a_uint8
    ldloc b_uint8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThan<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint8
    ldloc a_uint8
    ldloc b_uint8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThan<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 325
    call void Program::SameAt(native int, native int, int32)
    // LessThanOrEqual of uint8
    ldloc a_uint8
    ldloc b_uint8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThanOrEqual<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint8
    ldloc a_uint8
    ldloc b_uint8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThanOrEqual<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 326
    call void Program::SameAt(native int, native int, int32)
    // op_Addition of uint8
    ldloc a_uint8
    ldloc b_uint8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_uint8
    ldloc a_uint8
    ldloc b_uint8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 327
    call void Program::SameAt(native int, native int, int32)
    // op_Subtraction of uint8
    ldloc a_uint8
    ldloc b_uint8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_uint8
    ldloc a_uint8
    ldloc b_uint8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 328
    call void Program::SameAt(native int, native int, int32)
    // op_BitwiseAnd of uint8
    ldloc a_uint8
    ldloc b_uint8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>::op_BitwiseAnd(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_uint8
    ldloc a_uint8
    ldloc b_uint8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>::op_BitwiseAnd(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 329
    call void Program::SameAt(native int, native int, int32)
    // op_BitwiseOr of uint8
    ldloc a_uint8
    ldloc b_uint8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>::op_BitwiseOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_uint8
    ldloc a_uint8
    ldloc b_uint8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>::op_BitwiseOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 330
    call void Program::SameAt(native int, native int, int32)
    // op_ExclusiveOr of uint8
    ldloc a_uint8
    ldloc b_uint8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>::op_ExclusiveOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_uint8
    ldloc a_uint8
    ldloc b_uint8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>::op_ExclusiveOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 331
    call void Program::SameAt(native int, native int, int32)
    // Negate of uint8
    ldloc a_uint8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint8
    ldloc a_uint8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 332
    call void Program::SameAt(native int, native int, int32)
    // Negate of uint8
    ldloc b_uint8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint8
    ldloc b_uint8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 333
    call void Program::SameAt(native int, native int, int32)
    // OnesComplement of uint8
    ldloc a_uint8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint8
    ldloc a_uint8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 334
    call void Program::SameAt(native int, native int, int32)
    // OnesComplement of uint8
    ldloc b_uint8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint8
    ldloc b_uint8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 335
    call void Program::SameAt(native int, native int, int32)
    // ToScalar of uint8
    ldloc a_uint8
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_uint8
    ldloca s_uint8
    call int64 Program::Bits_uint8(uint8&)
    stloc x1
    ldloc a_uint8
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli uint8(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc s_uint8
    ldloca s_uint8
    call int64 Program::Bits_uint8(uint8&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 336
    call void Program::SameBits(int64, int64, int32)
    // ExtractMostSignificantBits of uint8
    ldloc a_uint8
    call uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x1
    ldloc a_uint8
    ldftn uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli uint32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 337
    call void Program::SameBits(int64, int64, int32)
    // EqualsAll of uint8
    ldloc a_uint8
    ldloc b_uint8
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAll<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x1
    ldloc a_uint8
    ldloc b_uint8
    ldftn bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAll<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli bool(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 338
    call void Program::SameBits(int64, int64, int32)
    // EqualsAny of uint8
    ldloc a_uint8
    ldloc b_uint8
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAny<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x1
    ldloc a_uint8
    ldloc b_uint8
    ldftn bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAny<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli bool(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 339
    call void Program::SameBits(int64, int64, int32)
    // GetElement 0 of uint8
    ldloc a_uint8
    ldc.i4 0
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    stloc s_uint8
    ldloca s_uint8
    call int64 Program::Bits_uint8(uint8&)
    stloc x1
    ldloc a_uint8
    ldc.i4 0
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    calli uint8(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, int32)
    stloc s_uint8
    ldloca s_uint8
    call int64 Program::Bits_uint8(uint8&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 340
    call void Program::SameBits(int64, int64, int32)
    // WithElement 0 of uint8
    ldloc a_uint8
    ldc.i4 0
    ldloc b_uint8
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    stloc r1_uint8
    ldloc a_uint8
    ldc.i4 0
    ldloc b_uint8
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, int32, uint8)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 341
    call void Program::SameAt(native int, native int, int32)
    // GetElement 15 of uint8
    ldloc a_uint8
    ldc.i4 15
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    stloc s_uint8
    ldloca s_uint8
    call int64 Program::Bits_uint8(uint8&)
    stloc x1
    ldloc a_uint8
    ldc.i4 15
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    calli uint8(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, int32)
    stloc s_uint8
    ldloca s_uint8
    call int64 Program::Bits_uint8(uint8&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 342
    call void Program::SameBits(int64, int64, int32)
    // WithElement 15 of uint8
    ldloc a_uint8
    ldc.i4 15
    ldloc b_uint8
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    stloc r1_uint8
    ldloc a_uint8
    ldc.i4 15
    ldloc b_uint8
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint8>, int32, uint8)
    stloc r2_uint8
    ldloca r1_uint8
    conv.u
    ldloca r2_uint8
    conv.u
    ldc.i4 343
    call void Program::SameAt(native int, native int, int32)
    // GetElement 16 of uint8 throws
    .try {
      ldloc a_uint8
      ldc.i4 16
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
      pop
      ldc.i4 344
      call void Program::Fail(int32)
      leave.s G344
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s G344
    }
  G344:
    // WithElement 16 of uint8 throws
    .try {
      ldloc a_uint8
      ldc.i4 16
      ldloc b_uint8
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
      call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
      pop
      ldc.i4 345
      call void Program::Fail(int32)
      leave.s W345
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s W345
    }
  W345:
    // GetElement -1 of uint8 throws
    .try {
      ldloc a_uint8
      ldc.i4 -1
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
      pop
      ldc.i4 346
      call void Program::Fail(int32)
      leave.s G346
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s G346
    }
  G346:
    // WithElement -1 of uint8 throws
    .try {
      ldloc a_uint8
      ldc.i4 -1
      ldloc b_uint8
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
      call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<uint8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
      pop
      ldc.i4 347
      call void Program::Fail(int32)
      leave.s W347
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s W347
    }
  W347:
    ldc.i4 0
    ldc.i4 -1
    ldc.i4 -128
    ldc.i4 127
    ldc.i4 1
    ldc.i4 2
    ldc.i4 3
    ldc.i4 4
    ldc.i4 5
    ldc.i4 6
    ldc.i4 7
    ldc.i4 8
    ldc.i4 9
    ldc.i4 -100
    ldc.i4 100
    ldc.i4 50
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(int8, int8, int8, int8, int8, int8, int8, int8, int8, int8, int8, int8, int8, int8, int8, int8)
    stloc a_int8
    ldc.i4 127
    ldc.i4 -1
    ldc.i4 127
    ldc.i4 -128
    ldc.i4 0
    ldc.i4 2
    ldc.i4 4
    ldc.i4 3
    ldc.i4 5
    ldc.i4 9
    ldc.i4 7
    ldc.i4 1
    ldc.i4 9
    ldc.i4 100
    ldc.i4 -100
    ldc.i4 51
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(int8, int8, int8, int8, int8, int8, int8, int8, int8, int8, int8, int8, int8, int8, int8, int8)
    stloc b_int8
    // Add of int8
    ldloc a_int8
    ldloc b_int8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int8
    ldloc a_int8
    ldloc b_int8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 348
    call void Program::SameAt(native int, native int, int32)
    // Subtract of int8
    ldloc a_int8
    ldloc b_int8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Subtract<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int8
    ldloc a_int8
    ldloc b_int8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Subtract<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 349
    call void Program::SameAt(native int, native int, int32)
    // Multiply of int8
    ldloc a_int8
    ldloc b_int8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int8
    ldloc a_int8
    ldloc b_int8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 350
    call void Program::SameAt(native int, native int, int32)
    // Min of int8
    ldloc a_int8
    ldloc b_int8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Min<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int8
    ldloc a_int8
    ldloc b_int8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Min<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 351
    call void Program::SameAt(native int, native int, int32)
    // Max of int8
    ldloc a_int8
    ldloc b_int8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Max<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int8
    ldloc a_int8
    ldloc b_int8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Max<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 352
    call void Program::SameAt(native int, native int, int32)
    // BitwiseAnd of int8
    ldloc a_int8
    ldloc b_int8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseAnd<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int8
    ldloc a_int8
    ldloc b_int8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseAnd<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 353
    call void Program::SameAt(native int, native int, int32)
    // BitwiseOr of int8
    ldloc a_int8
    ldloc b_int8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseOr<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int8
    ldloc a_int8
    ldloc b_int8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseOr<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 354
    call void Program::SameAt(native int, native int, int32)
    // Xor of int8
    ldloc a_int8
    ldloc b_int8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Xor<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int8
    ldloc a_int8
    ldloc b_int8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Xor<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 355
    call void Program::SameAt(native int, native int, int32)
    // AndNot of int8
    ldloc a_int8
    ldloc b_int8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::AndNot<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int8
    ldloc a_int8
    ldloc b_int8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::AndNot<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 356
    call void Program::SameAt(native int, native int, int32)
    // Equals of int8
    ldloc a_int8
    ldloc b_int8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Equals<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int8
    ldloc a_int8
    ldloc b_int8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Equals<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 357
    call void Program::SameAt(native int, native int, int32)
    // GreaterThan of int8
    ldloc a_int8
    ldloc b_int8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThan<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int8
    ldloc a_int8
    ldloc b_int8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThan<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 358
    call void Program::SameAt(native int, native int, int32)
    // GreaterThanOrEqual of int8
    ldloc a_int8
    ldloc b_int8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanOrEqual<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int8
    ldloc a_int8
    ldloc b_int8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanOrEqual<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 359
    call void Program::SameAt(native int, native int, int32)
    // LessThan of int8
    ldloc a_int8
    ldloc b_int8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThan<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int8
    ldloc a_int8
    ldloc b_int8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThan<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 360
    call void Program::SameAt(native int, native int, int32)
    // LessThanOrEqual of int8
    ldloc a_int8
    ldloc b_int8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThanOrEqual<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int8
    ldloc a_int8
    ldloc b_int8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThanOrEqual<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 361
    call void Program::SameAt(native int, native int, int32)
    // op_Addition of int8
    ldloc a_int8
    ldloc b_int8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_int8
    ldloc a_int8
    ldloc b_int8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 362
    call void Program::SameAt(native int, native int, int32)
    // op_Subtraction of int8
    ldloc a_int8
    ldloc b_int8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_int8
    ldloc a_int8
    ldloc b_int8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 363
    call void Program::SameAt(native int, native int, int32)
    // op_BitwiseAnd of int8
    ldloc a_int8
    ldloc b_int8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>::op_BitwiseAnd(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_int8
    ldloc a_int8
    ldloc b_int8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>::op_BitwiseAnd(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 364
    call void Program::SameAt(native int, native int, int32)
    // op_BitwiseOr of int8
    ldloc a_int8
    ldloc b_int8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>::op_BitwiseOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_int8
    ldloc a_int8
    ldloc b_int8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>::op_BitwiseOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 365
    call void Program::SameAt(native int, native int, int32)
    // op_ExclusiveOr of int8
    ldloc a_int8
    ldloc b_int8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>::op_ExclusiveOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_int8
    ldloc a_int8
    ldloc b_int8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>::op_ExclusiveOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 366
    call void Program::SameAt(native int, native int, int32)
    // Negate of int8
    ldloc a_int8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int8
    ldloc a_int8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 367
    call void Program::SameAt(native int, native int, int32)
    // Negate of int8
    ldloc b_int8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int8
    ldloc b_int8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 368
    call void Program::SameAt(native int, native int, int32)
    // OnesComplement of int8
    ldloc a_int8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int8
    ldloc a_int8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 369
    call void Program::SameAt(native int, native int, int32)
    // OnesComplement of int8
    ldloc b_int8
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_int8
    ldloc b_int8
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 370
    call void Program::SameAt(native int, native int, int32)
    // ToScalar of int8
    ldloc a_int8
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_int8
    ldloca s_int8
    call int64 Program::Bits_int8(int8&)
    stloc x1
    ldloc a_int8
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli int8(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc s_int8
    ldloca s_int8
    call int64 Program::Bits_int8(int8&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 371
    call void Program::SameBits(int64, int64, int32)
    // ExtractMostSignificantBits of int8
    ldloc a_int8
    call uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x1
    ldloc a_int8
    ldftn uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli uint32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 372
    call void Program::SameBits(int64, int64, int32)
    // EqualsAll of int8
    ldloc a_int8
    ldloc b_int8
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAll<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x1
    ldloc a_int8
    ldloc b_int8
    ldftn bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAll<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli bool(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 373
    call void Program::SameBits(int64, int64, int32)
    // EqualsAny of int8
    ldloc a_int8
    ldloc b_int8
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAny<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x1
    ldloc a_int8
    ldloc b_int8
    ldftn bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAny<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli bool(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 374
    call void Program::SameBits(int64, int64, int32)
    // GetElement 0 of int8
    ldloc a_int8
    ldc.i4 0
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    stloc s_int8
    ldloca s_int8
    call int64 Program::Bits_int8(int8&)
    stloc x1
    ldloc a_int8
    ldc.i4 0
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    calli int8(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, int32)
    stloc s_int8
    ldloca s_int8
    call int64 Program::Bits_int8(int8&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 375
    call void Program::SameBits(int64, int64, int32)
    // WithElement 0 of int8
    ldloc a_int8
    ldc.i4 0
    ldloc b_int8
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    stloc r1_int8
    ldloc a_int8
    ldc.i4 0
    ldloc b_int8
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, int32, int8)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 376
    call void Program::SameAt(native int, native int, int32)
    // GetElement 15 of int8
    ldloc a_int8
    ldc.i4 15
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    stloc s_int8
    ldloca s_int8
    call int64 Program::Bits_int8(int8&)
    stloc x1
    ldloc a_int8
    ldc.i4 15
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    calli int8(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, int32)
    stloc s_int8
    ldloca s_int8
    call int64 Program::Bits_int8(int8&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 377
    call void Program::SameBits(int64, int64, int32)
    // WithElement 15 of int8
    ldloc a_int8
    ldc.i4 15
    ldloc b_int8
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    stloc r1_int8
    ldloc a_int8
    ldc.i4 15
    ldloc b_int8
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int8>, int32, int8)
    stloc r2_int8
    ldloca r1_int8
    conv.u
    ldloca r2_int8
    conv.u
    ldc.i4 378
    call void Program::SameAt(native int, native int, int32)
    // GetElement 16 of int8 throws
    .try {
      ldloc a_int8
      ldc.i4 16
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
      pop
      ldc.i4 379
      call void Program::Fail(int32)
      leave.s G379
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s G379
    }
  G379:
    // WithElement 16 of int8 throws
    .try {
      ldloc a_int8
      ldc.i4 16
      ldloc b_int8
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
      call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
      pop
      ldc.i4 380
      call void Program::Fail(int32)
      leave.s W380
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s W380
    }
  W380:
    // GetElement -1 of int8 throws
    .try {
      ldloc a_int8
      ldc.i4 -1
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
      pop
      ldc.i4 381
      call void Program::Fail(int32)
      leave.s G381
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s G381
    }
  G381:
    // WithElement -1 of int8 throws
    .try {
      ldloc a_int8
      ldc.i4 -1
      ldloc b_int8
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
      call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<int8>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
      pop
      ldc.i4 382
      call void Program::Fail(int32)
      leave.s W382
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s W382
    }
  W382:
    ldc.i8 0x8000000000000000
    ldc.i8 1
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(uint64, uint64)
    stloc a_uint64
    ldc.i8 1
    ldc.i8 0xFFFFFFFFFFFFFFFF
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(uint64, uint64)
    stloc b_uint64
    // Add of uint64
    ldloc a_uint64
    ldloc b_uint64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint64
    ldloc a_uint64
    ldloc b_uint64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 383
    call void Program::SameAt(native int, native int, int32)
    // Subtract of uint64
    ldloc a_uint64
    ldloc b_uint64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Subtract<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint64
    ldloc a_uint64
    ldloc b_uint64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Subtract<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 384
    call void Program::SameAt(native int, native int, int32)
    // Multiply of uint64
    ldloc a_uint64
    ldloc b_uint64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint64
    ldloc a_uint64
    ldloc b_uint64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 385
    call void Program::SameAt(native int, native int, int32)
    // Min of uint64
    ldloc a_uint64
    ldloc b_uint64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Min<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint64
    ldloc a_uint64
    ldloc b_uint64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Min<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 386
    call void Program::SameAt(native int, native int, int32)
    // Max of uint64
    ldloc a_uint64
    ldloc b_uint64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Max<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint64
    ldloc a_uint64
    ldloc b_uint64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Max<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 387
    call void Program::SameAt(native int, native int, int32)
    // BitwiseAnd of uint64
    ldloc a_uint64
    ldloc b_uint64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseAnd<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint64
    ldloc a_uint64
    ldloc b_uint64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseAnd<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 388
    call void Program::SameAt(native int, native int, int32)
    // BitwiseOr of uint64
    ldloc a_uint64
    ldloc b_uint64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseOr<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint64
    ldloc a_uint64
    ldloc b_uint64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseOr<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 389
    call void Program::SameAt(native int, native int, int32)
    // Xor of uint64
    ldloc a_uint64
    ldloc b_uint64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Xor<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint64
    ldloc a_uint64
    ldloc b_uint64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Xor<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 390
    call void Program::SameAt(native int, native int, int32)
    // AndNot of uint64
    ldloc a_uint64
    ldloc b_uint64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::AndNot<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint64
    ldloc a_uint64
    ldloc b_uint64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::AndNot<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 391
    call void Program::SameAt(native int, native int, int32)
    // Equals of uint64
    ldloc a_uint64
    ldloc b_uint64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Equals<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint64
    ldloc a_uint64
    ldloc b_uint64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Equals<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 392
    call void Program::SameAt(native int, native int, int32)
    // GreaterThan of uint64
    ldloc a_uint64
    ldloc b_uint64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThan<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint64
    ldloc a_uint64
    ldloc b_uint64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThan<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 393
    call void Program::SameAt(native int, native int, int32)
    // GreaterThanOrEqual of uint64
    ldloc a_uint64
    ldloc b_uint64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanOrEqual<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint64
    ldloc a_uint64
    ldloc b_uint64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanOrEqual<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 394
    call void Program::SameAt(native int, native int, int32)
    // LessThan of uint64
    ldloc a_uint64
    ldloc b_uint64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThan<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint64
    ldloc a_uint64
    ldloc b_uint64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThan<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 395
    call void Program::SameAt(native int, native int, int32)
    // LessThanOrEqual of uint64
    ldloc a_uint64
    ldloc b_uint64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThanOrEqual<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint64
    ldloc a_uint64
    ldloc b_uint64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThanOrEqual<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 396
    call void Program::SameAt(native int, native int, int32)
    // op_Addition of uint64
    ldloc a_uint64
    ldloc b_uint64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_uint64
    ldloc a_uint64
    ldloc b_uint64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 397
    call void Program::SameAt(native int, native int, int32)
    // op_Subtraction of uint64
    ldloc a_uint64
    ldloc b_uint64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_uint64
    ldloc a_uint64
    ldloc b_uint64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 398
    call void Program::SameAt(native int, native int, int32)
    // op_BitwiseAnd of uint64
    ldloc a_uint64
    ldloc b_uint64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>::op_BitwiseAnd(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_uint64
    ldloc a_uint64
    ldloc b_uint64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>::op_BitwiseAnd(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 399
    call void Program::SameAt(native int, native int, int32)
    // op_BitwiseOr of uint64
    ldloc a_uint64
    ldloc b_uint64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>::op_BitwiseOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_uint64
    ldloc a_uint64
    ldloc b_uint64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>::op_BitwiseOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 400
    call void Program::SameAt(native int, native int, int32)
    // op_ExclusiveOr of uint64
    ldloc a_uint64
    ldloc b_uint64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>::op_ExclusiveOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_uint64
    ldloc a_uint64
    ldloc b_uint64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>::op_ExclusiveOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 401
    call void Program::SameAt(native int, native int, int32)
    // Negate of uint64
    ldloc a_uint64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint64
    ldloc a_uint64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 402
    call void Program::SameAt(native int, native int, int32)
    // Negate of uint64
    ldloc b_uint64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint64
    ldloc b_uint64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 403
    call void Program::SameAt(native int, native int, int32)
    // OnesComplement of uint64
    ldloc a_uint64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint64
    ldloc a_uint64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 404
    call void Program::SameAt(native int, native int, int32)
    // OnesComplement of uint64
    ldloc b_uint64
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_uint64
    ldloc b_uint64
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 405
    call void Program::SameAt(native int, native int, int32)
    // ToScalar of uint64
    ldloc a_uint64
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_uint64
    ldloca s_uint64
    call int64 Program::Bits_uint64(uint64&)
    stloc x1
    ldloc a_uint64
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli uint64(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc s_uint64
    ldloca s_uint64
    call int64 Program::Bits_uint64(uint64&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 406
    call void Program::SameBits(int64, int64, int32)
    // ExtractMostSignificantBits of uint64
    ldloc a_uint64
    call uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x1
    ldloc a_uint64
    ldftn uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli uint32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 407
    call void Program::SameBits(int64, int64, int32)
    // EqualsAll of uint64
    ldloc a_uint64
    ldloc b_uint64
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAll<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x1
    ldloc a_uint64
    ldloc b_uint64
    ldftn bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAll<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli bool(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 408
    call void Program::SameBits(int64, int64, int32)
    // EqualsAny of uint64
    ldloc a_uint64
    ldloc b_uint64
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAny<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x1
    ldloc a_uint64
    ldloc b_uint64
    ldftn bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAny<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli bool(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 409
    call void Program::SameBits(int64, int64, int32)
    // Sum of uint64
    ldloc a_uint64
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_uint64
    ldloca s_uint64
    call int64 Program::Bits_uint64(uint64&)
    stloc x1
    ldloc a_uint64
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli uint64(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>)
    stloc s_uint64
    ldloca s_uint64
    call int64 Program::Bits_uint64(uint64&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 410
    call void Program::SameBits(int64, int64, int32)
    // GetElement 0 of uint64
    ldloc a_uint64
    ldc.i4 0
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    stloc s_uint64
    ldloca s_uint64
    call int64 Program::Bits_uint64(uint64&)
    stloc x1
    ldloc a_uint64
    ldc.i4 0
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    calli uint64(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, int32)
    stloc s_uint64
    ldloca s_uint64
    call int64 Program::Bits_uint64(uint64&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 411
    call void Program::SameBits(int64, int64, int32)
    // WithElement 0 of uint64
    ldloc a_uint64
    ldc.i4 0
    ldloc b_uint64
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    stloc r1_uint64
    ldloc a_uint64
    ldc.i4 0
    ldloc b_uint64
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, int32, uint64)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 412
    call void Program::SameAt(native int, native int, int32)
    // GetElement 1 of uint64
    ldloc a_uint64
    ldc.i4 1
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    stloc s_uint64
    ldloca s_uint64
    call int64 Program::Bits_uint64(uint64&)
    stloc x1
    ldloc a_uint64
    ldc.i4 1
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    calli uint64(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, int32)
    stloc s_uint64
    ldloca s_uint64
    call int64 Program::Bits_uint64(uint64&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 413
    call void Program::SameBits(int64, int64, int32)
    // WithElement 1 of uint64
    ldloc a_uint64
    ldc.i4 1
    ldloc b_uint64
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    stloc r1_uint64
    ldloc a_uint64
    ldc.i4 1
    ldloc b_uint64
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<uint64>, int32, uint64)
    stloc r2_uint64
    ldloca r1_uint64
    conv.u
    ldloca r2_uint64
    conv.u
    ldc.i4 414
    call void Program::SameAt(native int, native int, int32)
    // GetElement 2 of uint64 throws
    .try {
      ldloc a_uint64
      ldc.i4 2
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
      pop
      ldc.i4 415
      call void Program::Fail(int32)
      leave.s G415
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s G415
    }
  G415:
    // WithElement 2 of uint64 throws
    .try {
      ldloc a_uint64
      ldc.i4 2
      ldloc b_uint64
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
      call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
      pop
      ldc.i4 416
      call void Program::Fail(int32)
      leave.s W416
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s W416
    }
  W416:
    // GetElement -1 of uint64 throws
    .try {
      ldloc a_uint64
      ldc.i4 -1
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
      pop
      ldc.i4 417
      call void Program::Fail(int32)
      leave.s G417
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s G417
    }
  G417:
    // WithElement -1 of uint64 throws
    .try {
      ldloc a_uint64
      ldc.i4 -1
      ldloc b_uint64
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
      call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<uint64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
      pop
      ldc.i4 418
      call void Program::Fail(int32)
      leave.s W418
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s W418
    }
  W418:
    ldc.r8 float64(0xFFF0000000000000)
    ldc.r8 float64(0x7FEFFFFFFFFFFFFF)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(float64, float64)
    stloc a_float64b
    ldc.r8 float64(0x8000000000000000)
    ldc.r8 float64(0xFFF8000000000001)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Create(float64, float64)
    stloc b_float64b
    // Add of float64b
    ldloc a_float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Add<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 419
    call void Program::SameAt(native int, native int, int32)
    // Subtract of float64b
    ldloc a_float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Subtract<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Subtract<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 420
    call void Program::SameAt(native int, native int, int32)
    // Multiply of float64b
    ldloc a_float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Multiply<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 421
    call void Program::SameAt(native int, native int, int32)
    // Min of float64b
    ldloc a_float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Min<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Min<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 422
    call void Program::SameAt(native int, native int, int32)
    // Max of float64b
    ldloc a_float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Max<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Max<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 423
    call void Program::SameAt(native int, native int, int32)
    // BitwiseAnd of float64b
    ldloc a_float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseAnd<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseAnd<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 424
    call void Program::SameAt(native int, native int, int32)
    // BitwiseOr of float64b
    ldloc a_float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseOr<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::BitwiseOr<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 425
    call void Program::SameAt(native int, native int, int32)
    // Xor of float64b
    ldloc a_float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Xor<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Xor<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 426
    call void Program::SameAt(native int, native int, int32)
    // AndNot of float64b
    ldloc a_float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::AndNot<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::AndNot<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 427
    call void Program::SameAt(native int, native int, int32)
    // Equals of float64b
    ldloc a_float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Equals<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Equals<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 428
    call void Program::SameAt(native int, native int, int32)
    // GreaterThan of float64b
    ldloc a_float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThan<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThan<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 429
    call void Program::SameAt(native int, native int, int32)
    // GreaterThanOrEqual of float64b
    ldloc a_float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanOrEqual<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GreaterThanOrEqual<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 430
    call void Program::SameAt(native int, native int, int32)
    // LessThan of float64b
    ldloc a_float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThan<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThan<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 431
    call void Program::SameAt(native int, native int, int32)
    // LessThanOrEqual of float64b
    ldloc a_float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThanOrEqual<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::LessThanOrEqual<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 432
    call void Program::SameAt(native int, native int, int32)
    // Divide of float64b
    ldloc a_float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Divide<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Divide<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 433
    call void Program::SameAt(native int, native int, int32)
    // op_Addition of float64b
    ldloc a_float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_Addition(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 434
    call void Program::SameAt(native int, native int, int32)
    // op_Subtraction of float64b
    ldloc a_float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_Subtraction(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 435
    call void Program::SameAt(native int, native int, int32)
    // op_BitwiseAnd of float64b
    ldloc a_float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_BitwiseAnd(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_BitwiseAnd(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 436
    call void Program::SameAt(native int, native int, int32)
    // op_BitwiseOr of float64b
    ldloc a_float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_BitwiseOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_BitwiseOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 437
    call void Program::SameAt(native int, native int, int32)
    // op_ExclusiveOr of float64b
    ldloc a_float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_ExclusiveOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_ExclusiveOr(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 438
    call void Program::SameAt(native int, native int, int32)
    // op_Multiply of float64b
    ldloc a_float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_Multiply(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_Multiply(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 439
    call void Program::SameAt(native int, native int, int32)
    // op_Division of float64b
    ldloc a_float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_Division(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0> valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>::op_Division(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 440
    call void Program::SameAt(native int, native int, int32)
    // Negate of float64b
    ldloc a_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 441
    call void Program::SameAt(native int, native int, int32)
    // Negate of float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Negate<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 442
    call void Program::SameAt(native int, native int, int32)
    // OnesComplement of float64b
    ldloc a_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 443
    call void Program::SameAt(native int, native int, int32)
    // OnesComplement of float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::OnesComplement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 444
    call void Program::SameAt(native int, native int, int32)
    // Abs of float64b
    ldloc a_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Abs<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Abs<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 445
    call void Program::SameAt(native int, native int, int32)
    // Abs of float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Abs<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Abs<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 446
    call void Program::SameAt(native int, native int, int32)
    // Sqrt of float64b
    ldloc a_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sqrt<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64b
    ldloc a_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sqrt<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 447
    call void Program::SameAt(native int, native int, int32)
    // Sqrt of float64b
    ldloc b_float64b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sqrt<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc r1_float64b
    ldloc b_float64b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sqrt<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 448
    call void Program::SameAt(native int, native int, int32)
    // ToScalar of float64b
    ldloc a_float64b
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_float64
    ldloca s_float64
    call int64 Program::Bits_float64(float64&)
    stloc x1
    ldloc a_float64b
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli float64(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc s_float64
    ldloca s_float64
    call int64 Program::Bits_float64(float64&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 449
    call void Program::SameBits(int64, int64, int32)
    // ExtractMostSignificantBits of float64b
    ldloc a_float64b
    call uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x1
    ldloc a_float64b
    ldftn uint32 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ExtractMostSignificantBits<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli uint32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc s_uint32
    ldloca s_uint32
    call int64 Program::Bits_uint32(uint32&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 450
    call void Program::SameBits(int64, int64, int32)
    // EqualsAll of float64b
    ldloc a_float64b
    ldloc b_float64b
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAll<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x1
    ldloc a_float64b
    ldloc b_float64b
    ldftn bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAll<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli bool(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 451
    call void Program::SameBits(int64, int64, int32)
    // EqualsAny of float64b
    ldloc a_float64b
    ldloc b_float64b
    call bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAny<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x1
    ldloc a_float64b
    ldloc b_float64b
    ldftn bool [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::EqualsAny<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli bool(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc s_bool
    ldloca s_bool
    call int64 Program::Bits_bool(bool&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 452
    call void Program::SameBits(int64, int64, int32)
    // Sum of float64b
    ldloc a_float64b
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_float64
    ldloca s_float64
    call int64 Program::Bits_float64(float64&)
    stloc x1
    ldloc a_float64b
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Sum<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli float64(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc s_float64
    ldloca s_float64
    call int64 Program::Bits_float64(float64&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 453
    call void Program::SameBits(int64, int64, int32)
    // Dot of float64b
    ldloc a_float64b
    ldloc b_float64b
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Dot<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    stloc s_float64
    ldloca s_float64
    call int64 Program::Bits_float64(float64&)
    stloc x1
    ldloc a_float64b
    ldloc b_float64b
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::Dot<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    calli float64(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>)
    stloc s_float64
    ldloca s_float64
    call int64 Program::Bits_float64(float64&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 454
    call void Program::SameBits(int64, int64, int32)
    // GetElement 0 of float64b
    ldloc a_float64b
    ldc.i4 0
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    stloc s_float64
    ldloca s_float64
    call int64 Program::Bits_float64(float64&)
    stloc x1
    ldloc a_float64b
    ldc.i4 0
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    calli float64(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, int32)
    stloc s_float64
    ldloca s_float64
    call int64 Program::Bits_float64(float64&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 455
    call void Program::SameBits(int64, int64, int32)
    // WithElement 0 of float64b
    ldloc a_float64b
    ldc.i4 0
    ldloc b_float64b
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    stloc r1_float64b
    ldloc a_float64b
    ldc.i4 0
    ldloc b_float64b
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, int32, float64)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 456
    call void Program::SameAt(native int, native int, int32)
    // GetElement 1 of float64b
    ldloc a_float64b
    ldc.i4 1
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    stloc s_float64
    ldloca s_float64
    call int64 Program::Bits_float64(float64&)
    stloc x1
    ldloc a_float64b
    ldc.i4 1
    ldftn !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
    calli float64(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, int32)
    stloc s_float64
    ldloca s_float64
    call int64 Program::Bits_float64(float64&)
    stloc x2
    ldloc x1
    ldloc x2
    ldc.i4 457
    call void Program::SameBits(int64, int64, int32)
    // WithElement 1 of float64b
    ldloc a_float64b
    ldc.i4 1
    ldloc b_float64b
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    stloc r1_float64b
    ldloc a_float64b
    ldc.i4 1
    ldloc b_float64b
    call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float64>, int32, float64)
    stloc r2_float64b
    ldloca r1_float64b
    conv.u
    ldloca r2_float64b
    conv.u
    ldc.i4 458
    call void Program::SameAt(native int, native int, int32)
    // GetElement 2 of float64b throws
    .try {
      ldloc a_float64b
      ldc.i4 2
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
      pop
      ldc.i4 459
      call void Program::Fail(int32)
      leave.s G459
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s G459
    }
  G459:
    // WithElement 2 of float64b throws
    .try {
      ldloc a_float64b
      ldc.i4 2
      ldloc b_float64b
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
      call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
      pop
      ldc.i4 460
      call void Program::Fail(int32)
      leave.s W460
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s W460
    }
  W460:
    // GetElement -1 of float64b throws
    .try {
      ldloc a_float64b
      ldc.i4 -1
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::GetElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32)
      pop
      ldc.i4 461
      call void Program::Fail(int32)
      leave.s G461
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s G461
    }
  G461:
    // WithElement -1 of float64b throws
    .try {
      ldloc a_float64b
      ldc.i4 -1
      ldloc b_float64b
      call !!0 [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ToScalar<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>)
      call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::WithElement<float64>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<!!0>, int32, !!0)
      pop
      ldc.i4 462
      call void Program::Fail(int32)
      leave.s W462
    } catch [System.Private.CoreLib]System.ArgumentOutOfRangeException {
      pop
      leave.s W462
    }
  W462:
    // ConvertToInt32 of float32
    ldloc a_float32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ConvertToInt32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r1i
    ldloc a_float32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ConvertToInt32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2i
    ldloca r1i
    conv.u
    ldloca r2i
    conv.u
    ldc.i4 463
    call void Program::SameAt(native int, native int, int32)
    // ConvertToInt32 of float32b
    ldloc a_float32b
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ConvertToInt32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r1i
    ldloc a_float32b
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ConvertToInt32(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>)
    stloc r2i
    ldloca r1i
    conv.u
    ldloca r2i
    conv.u
    ldc.i4 464
    call void Program::SameAt(native int, native int, int32)
    // ConvertToSingle
    ldloc a_int32
    call valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ConvertToSingle(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r1f
    ldloc a_int32
    ldftn valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32> [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128::ConvertToSingle(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    calli valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<float32>(valuetype [System.Private.CoreLib]System.Runtime.Intrinsics.Vector128`1<int32>)
    stloc r2f
    ldloca r1f
    conv.u
    ldloca r2f
    conv.u
    ldc.i4 465
    call void Program::SameAt(native int, native int, int32)
    ldsfld int32 Program::failed
    brtrue.s Failed
    ldc.i4.s 100
    ret
  Failed:
    ldsfld int32 Program::failed
    ret
  }
}

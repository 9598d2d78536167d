// Methods entered from native code through their entry addresses: every parameter count to 10,
// static, instance and void, and each kind of result. Argument i is weighted by i + 1.
.class public Itp.Entry extends [System.Private.CoreLib]System.Object
{
  .field public int64 bias
  .field public static int64 last
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public static int64 S0() cil managed
  {
    ldc.i4.0 conv.i8
    ret
  }
  .method public instance int64 I0() cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.0 ldfld int64 Itp.Entry::bias add
    ret
  }
  .method public static void V0() cil managed
  {
    ldc.i4.0 conv.i8
    stsfld int64 Itp.Entry::last
    ret
  }
  .method public static int64 S1(int64 a0) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ret
  }
  .method public instance int64 I1(int64 a0) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 1 ldc.i4.s 1 conv.i8 mul add
    ldarg.0 ldfld int64 Itp.Entry::bias add
    ret
  }
  .method public static void V1(int64 a0) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    stsfld int64 Itp.Entry::last
    ret
  }
  .method public static int64 S2(int64 a0, int64 a1) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ret
  }
  .method public instance int64 I2(int64 a0, int64 a1) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 1 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 2 conv.i8 mul add
    ldarg.0 ldfld int64 Itp.Entry::bias add
    ret
  }
  .method public static void V2(int64 a0, int64 a1) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    stsfld int64 Itp.Entry::last
    ret
  }
  .method public static int64 S3(int64 a0, int64 a1, int64 a2) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ret
  }
  .method public instance int64 I3(int64 a0, int64 a1, int64 a2) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 1 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 3 conv.i8 mul add
    ldarg.0 ldfld int64 Itp.Entry::bias add
    ret
  }
  .method public static void V3(int64 a0, int64 a1, int64 a2) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    stsfld int64 Itp.Entry::last
    ret
  }
  .method public static int64 S4(int64 a0, int64 a1, int64 a2, int64 a3) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ret
  }
  .method public instance int64 I4(int64 a0, int64 a1, int64 a2, int64 a3) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 1 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 4 conv.i8 mul add
    ldarg.0 ldfld int64 Itp.Entry::bias add
    ret
  }
  .method public static void V4(int64 a0, int64 a1, int64 a2, int64 a3) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    stsfld int64 Itp.Entry::last
    ret
  }
  .method public static int64 S5(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    ret
  }
  .method public instance int64 I5(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 1 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 5 conv.i8 mul add
    ldarg.0 ldfld int64 Itp.Entry::bias add
    ret
  }
  .method public static void V5(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    stsfld int64 Itp.Entry::last
    ret
  }
  .method public static int64 S6(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 6 conv.i8 mul add
    ret
  }
  .method public instance int64 I6(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 1 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 6 conv.i8 mul add
    ldarg.0 ldfld int64 Itp.Entry::bias add
    ret
  }
  .method public static void V6(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 6 conv.i8 mul add
    stsfld int64 Itp.Entry::last
    ret
  }
  .method public static int64 S7(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 7 conv.i8 mul add
    ret
  }
  .method public instance int64 I7(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 1 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 7 ldc.i4.s 7 conv.i8 mul add
    ldarg.0 ldfld int64 Itp.Entry::bias add
    ret
  }
  .method public static void V7(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 7 conv.i8 mul add
    stsfld int64 Itp.Entry::last
    ret
  }
  .method public static int64 S8(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6, int64 a7) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 7 conv.i8 mul add
    ldarg.s 7 ldc.i4.s 8 conv.i8 mul add
    ret
  }
  .method public instance int64 I8(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6, int64 a7) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 1 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 7 ldc.i4.s 7 conv.i8 mul add
    ldarg.s 8 ldc.i4.s 8 conv.i8 mul add
    ldarg.0 ldfld int64 Itp.Entry::bias add
    ret
  }
  .method public static void V8(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6, int64 a7) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 7 conv.i8 mul add
    ldarg.s 7 ldc.i4.s 8 conv.i8 mul add
    stsfld int64 Itp.Entry::last
    ret
  }
  .method public static int64 S9(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6, int64 a7, int64 a8) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 7 conv.i8 mul add
    ldarg.s 7 ldc.i4.s 8 conv.i8 mul add
    ldarg.s 8 ldc.i4.s 9 conv.i8 mul add
    ret
  }
  .method public instance int64 I9(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6, int64 a7, int64 a8) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 1 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 7 ldc.i4.s 7 conv.i8 mul add
    ldarg.s 8 ldc.i4.s 8 conv.i8 mul add
    ldarg.s 9 ldc.i4.s 9 conv.i8 mul add
    ldarg.0 ldfld int64 Itp.Entry::bias add
    ret
  }
  .method public static void V9(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6, int64 a7, int64 a8) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 7 conv.i8 mul add
    ldarg.s 7 ldc.i4.s 8 conv.i8 mul add
    ldarg.s 8 ldc.i4.s 9 conv.i8 mul add
    stsfld int64 Itp.Entry::last
    ret
  }
  .method public static int64 S10(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6, int64 a7, int64 a8, int64 a9) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 7 conv.i8 mul add
    ldarg.s 7 ldc.i4.s 8 conv.i8 mul add
    ldarg.s 8 ldc.i4.s 9 conv.i8 mul add
    ldarg.s 9 ldc.i4.s 10 conv.i8 mul add
    ret
  }
  .method public instance int64 I10(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6, int64 a7, int64 a8, int64 a9) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 1 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 7 ldc.i4.s 7 conv.i8 mul add
    ldarg.s 8 ldc.i4.s 8 conv.i8 mul add
    ldarg.s 9 ldc.i4.s 9 conv.i8 mul add
    ldarg.s 10 ldc.i4.s 10 conv.i8 mul add
    ldarg.0 ldfld int64 Itp.Entry::bias add
    ret
  }
  .method public static void V10(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6, int64 a7, int64 a8, int64 a9) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 7 conv.i8 mul add
    ldarg.s 7 ldc.i4.s 8 conv.i8 mul add
    ldarg.s 8 ldc.i4.s 9 conv.i8 mul add
    ldarg.s 9 ldc.i4.s 10 conv.i8 mul add
    stsfld int64 Itp.Entry::last
    ret
  }
  .method public static int8 RetI1(int32 v) cil managed { ldarg.0 conv.i1 ret }
  .method public static uint8 RetU1(int32 v) cil managed { ldarg.0 conv.u1 ret }
  .method public static int16 RetI2(int32 v) cil managed { ldarg.0 conv.i2 ret }
  .method public static uint16 RetU2(int32 v) cil managed { ldarg.0 conv.u2 ret }
  .method public static char RetChar(int32 v) cil managed { ldarg.0 conv.u2 ret }
  .method public static bool RetBool(int32 v) cil managed { ldarg.0 ldc.i4.0 cgt.un ret }
  .method public static int32 RetI4(int32 v) cil managed { ldarg.0 ret }
  .method public static uint32 RetU4(int32 v) cil managed { ldarg.0 ret }
  .method public static float64 RetR8(float64 v) cil managed { ldarg.0 ldc.r8 0.25 add ret }
  .method public static float32 RetR4(float32 v) cil managed { ldarg.0 ldc.r4 0.5 add ret }
  .method public static object RetObject(object o) cil managed { ldarg.0 ret }
  .method public static valuetype Itp.Triple3 RetTriple(int64 x, int64 y, int64 z) cil managed
  {
    .locals init (valuetype Itp.Triple3 t)
    ldloca.s t ldarg.0 stfld int64 Itp.Triple3::x
    ldloca.s t ldarg.1 stfld int64 Itp.Triple3::y
    ldloca.s t ldarg.2 stfld int64 Itp.Triple3::z
    ldloc.0 ret
  }
  // Nine arguments of both register kinds (one past the thunks).
  .method public static float64 Mixed9(int32 a, float64 b, int8 c, float32 d, int64 e, uint16 f, native int g,
                                       float64 h, int32 i) cil managed
  {
    ldarg.0 conv.r8
    ldarg.1 ldc.r8 2 mul add
    ldarg.2 conv.r8 ldc.r8 3 mul add
    ldarg.3 conv.r8 ldc.r8 4 mul add
    ldarg.s 4 conv.r8 ldc.r8 5 mul add
    ldarg.s 5 conv.r8 ldc.r8 6 mul add
    ldarg.s 6 conv.r8 ldc.r8 7 mul add
    ldarg.s 7 ldc.r8 8 mul add
    ldarg.s 8 conv.r8 ldc.r8 9 mul add
    ret
  }
  .method public static void Twice(int64& n) cil managed { ldarg.0 ldarg.0 ldind.i8 ldc.i4.2 conv.i8 mul stind.i8 ret }
  .method public static int32 Tripled(int32 x) cil managed { ldarg.0 ldc.i4.3 mul ret }
  .method public static class Itp.Fn MakeTripler() cil managed
  {
    ldnull ldftn int32 Itp.Entry::Tripled(int32)
    newobj instance void Itp.Fn::.ctor(object, native int)
    ret
  }
  // Reached only through llvm-only descriptors (an entry address would share their slot).
  .method public static int64 L2(int64 a0, int64 a1) cil managed
  { ldarg.0 ldarg.1 ldc.i4.2 conv.i8 mul add ret }
  .method public static int64 L10(int64 a0, int64 a1, int64 a2, int64 a3, int64 a4, int64 a5, int64 a6, int64 a7, int64 a8, int64 a9) cil managed
  {
    ldc.i4.0 conv.i8
    ldarg.s 0 ldc.i4.s 1 conv.i8 mul add
    ldarg.s 1 ldc.i4.s 2 conv.i8 mul add
    ldarg.s 2 ldc.i4.s 3 conv.i8 mul add
    ldarg.s 3 ldc.i4.s 4 conv.i8 mul add
    ldarg.s 4 ldc.i4.s 5 conv.i8 mul add
    ldarg.s 5 ldc.i4.s 6 conv.i8 mul add
    ldarg.s 6 ldc.i4.s 7 conv.i8 mul add
    ldarg.s 7 ldc.i4.s 8 conv.i8 mul add
    ldarg.s 8 ldc.i4.s 9 conv.i8 mul add
    ldarg.s 9 ldc.i4.s 10 conv.i8 mul add
    ret
  }
  // Structs of two int32 fields in different forms.
  .method public static int32 SumPairA(valuetype Itp.PairA p) cil managed
  { ldarga.s 0 ldfld int32 Itp.PairA::a ldarga.s 0 ldfld int32 Itp.PairA::b add ret }
  .method public static int32 SumPairB(valuetype Itp.PairB p) cil managed
  { ldarga.s 0 ldfld int32 Itp.PairB::x ldarga.s 0 ldfld int32 Itp.PairB::y sub ret }
  .method public static int32 SumExplicit(valuetype Itp.PairExplicit p) cil managed
  { ldarga.s 0 ldfld int32 Itp.PairExplicit::a ret }
  .method public static int32 SumPacked(valuetype Itp.PairPacked p) cil managed
  { ldarga.s 0 ldfld int32 Itp.PairPacked::b ret }
  .method public static int32 SumWide8(valuetype Itp.Wide8 p) cil managed
  { ldarga.s 0 ldfld int32 Itp.Wide8::h ret }
  // Recurses n deep, then throws.
  .method public static int32 DeepThrow(int32 n) cil managed
  {
    ldarg.0 brtrue.s deeper
    ldstr "bottom"
    newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string)
    throw
  deeper:
    ldarg.0 ldc.i4.1 sub call int32 Itp.Entry::DeepThrow(int32) ldc.i4.1 add ret
  }
  // Calls entry, the entry address of a method int32(int32), with n (the test has it compiled).
  .method public static int32 CallEntry(int32 n, native int entry) cil managed { ldarg.0 ldarg.1 calli int32(int32) ret }
  // What CallEntry lets out is caught here: -1.
  .method public static int32 CatchAcross(int32 n, native int entry) cil managed
  {
    .locals init (int32 r)
    .try {
      ldarg.0 ldarg.1 call int32 Itp.Entry::CallEntry(int32, native int) stloc.0
      leave.s done
    } catch [System.Private.CoreLib]System.InvalidOperationException {
      pop ldc.i4.m1 stloc.0
      leave.s done
    }
  done:
    ldloc.0 ret
  }
}
.class public sequential ansi sealed Itp.Triple3 extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 x
  .field public int64 y
  .field public int64 z
}
// Two int32 fields: both share the tuple form ValueTuple`2<Int32, Int32>.
.class public sequential ansi sealed Itp.PairA extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 a
  .field public int32 b
}
.class public sequential ansi sealed Itp.PairB extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 x
  .field public int32 y
}
// Explicit layout, a packing size and eight fields keep their own form.
.class public explicit ansi sealed Itp.PairExplicit extends [System.Private.CoreLib]System.ValueType
{
  .field [0] public int32 a
  .field [4] public int32 b
}
.class public sequential ansi sealed Itp.PairPacked extends [System.Private.CoreLib]System.ValueType
{
  .pack 1
  .field public int8 a
  .field public int32 b
}
.class public sequential ansi sealed Itp.Wide8 extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 a
  .field public int32 b
  .field public int32 c
  .field public int32 d
  .field public int32 e
  .field public int32 f
  .field public int32 g
  .field public int32 h
}

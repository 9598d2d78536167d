// Bodies the propagation tests transform in optimized mode: constant folds that must and must not
// happen, branches on known values, moves that collapse, and accesses through the address of a
// local that become moves of the local.
.class public sequential ansi sealed Itp.One extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 a
}

.class public sequential ansi sealed Itp.Two extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 a
  .field public int32 b
}

.class public abstract sealed Itp.Cprop extends [System.Private.CoreLib]System.Object
{
  .method public static int32 AddWraps() cil managed { ldc.i4 0x7FFFFFFF ldc.i4.1 add ret }
  .method public static int32 DivMinByMinusOne() cil managed { ldc.i4 0x80000000 ldc.i4.m1 div ret }
  .method public static int32 DivByZero() cil managed { ldc.i4.7 ldc.i4.0 div ret }
  .method public static int32 ConvOvfU4Big() cil managed { ldc.i8 0xB2D05E00 conv.ovf.u4 ret }
  .method public static int32 ConvOvfI1Small() cil managed { ldc.i4.s -5 conv.ovf.i1 ret }
  .method public static int32 ConvOvfI1Big() cil managed { ldc.i4 200 conv.ovf.i1 ret }
  .method public static int32 ShlBy33() cil managed { ldc.i4.1 ldc.i4.s 33 shl ret }
  .method public static int32 CeqI8() cil managed { ldc.i8 0x123456789 ldc.i8 0x123456789 ceq ret }
  .method public static int64 AddI8() cil managed { ldc.i8 0x100000000 ldc.i8 5 add ret }
  .method public static int32 MulByOne(int32 a) cil managed { ldarg.0 ldc.i4.1 mul ret }
  .method public static int32 OneTimes(int32 a) cil managed { ldc.i4.1 ldarg.0 mul ret }
  .method public static int32 DivByOne(int32 a) cil managed { ldarg.0 ldc.i4.1 div ret }
  .method public static int32 OneDividedBy(int32 a) cil managed { ldc.i4.1 ldarg.0 div ret }
  .method public static int32 BrtrueZero() cil managed
  {
    ldc.i4.0
    brtrue TAKEN
    ldc.i4.1
    ret
  TAKEN:
    ldc.i4.2
    ret
  }
  .method public static int32 BrtrueOne() cil managed
  {
    ldc.i4.1
    brtrue TAKEN
    ldc.i4.1
    ret
  TAKEN:
    ldc.i4.2
    ret
  }
  .method public static int32 BeqVarFirst(int32 a) cil managed
  {
    ldarg.0
    ldc.i4.1
    beq TAKEN
    ldc.i4.1
    ret
  TAKEN:
    ldc.i4.2
    ret
  }
  .method public static int32 InitObj4() cil managed
  {
    .locals init (valuetype Itp.One v)
    ldloca.s 0
    initobj Itp.One
    ldloca.s 0
    ldfld int32 Itp.One::a
    ret
  }
  .method public static int32 InitObj8() cil managed
  {
    .locals init (valuetype Itp.Two v)
    ldloca.s 0
    initobj Itp.Two
    ldloca.s 0
    ldfld int32 Itp.Two::b
    ret
  }
  .method public static int32 InitObj12() cil managed
  {
    .locals init (valuetype Itp.Triple v)
    ldloca.s 0
    initobj Itp.Triple
    ldloca.s 0
    ldfld int32 Itp.Triple::c
    ret
  }
  .method public static int32 LdfldAt4(valuetype Itp.Two v) cil managed
  {
    ldarga.s 0
    ldfld int32 Itp.Two::b
    ret
  }
  .method public static int32 StindI1IntoI4(int32 x) cil managed
  {
    ldarga.s 0
    ldc.i4.s 0x55
    stind.i1
    ldarg.0
    ret
  }
  .method public static int32 StindI4IntoI4(int32 x) cil managed
  {
    ldarga.s 0
    ldc.i4.s 0x55
    stind.i4
    ldarg.0
    ret
  }
  .method public static int32 StindI4IntoI1(int8 x) cil managed
  {
    ldarga.s 0
    ldc.i4.s 0x55
    stind.i4
    ldarg.0
    ret
  }
  .method public static int32 LdindI2OfI4(int32 x) cil managed
  {
    ldarga.s 0
    ldind.i2
    ret
  }
  .method public static int32 Temporaries(int32 a, int32 b) cil managed
  {
    .locals init (int32 t, int32 u)
    ldarg.0
    ldarg.1
    add
    stloc.0
    ldloc.0
    ldc.i4.3
    mul
    stloc.1
    ldloc.1
    ldloc.0
    sub
    ret
  }
}

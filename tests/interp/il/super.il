// Bodies the super-instruction tests transform in optimized mode: constants that become
// immediates and those that do not fit, a division by a power of two, and a comparison feeding a
// branch.
.class public abstract sealed Itp.Super extends [System.Private.CoreLib]System.Object
{
  .method public static uint16 RetU2Fits() cil managed { ldc.i4 30000 ret }
  .method public static uint16 RetU2TooBig() cil managed { ldc.i4 40000 ret }
  .method public static int32 Sub100(int32 a) cil managed { ldarg.0 ldc.i4.s 100 sub ret }
  .method public static int32 SubMin16(int32 a) cil managed { ldarg.0 ldc.i4 -32768 sub ret }
  .method public static int32 AddConstantFirst(int32 a) cil managed { ldc.i4.s 12 ldarg.0 add ret }
  .method public static int32 DivUnBy8(int32 a) cil managed { ldarg.0 ldc.i4.8 div.un ret }
  .method public static int32 DivUnBy1(int32 a) cil managed { ldarg.0 ldc.i4.1 div.un ret }
  .method public static int32 DivUnByMinus128(int32 a) cil managed { ldarg.0 ldc.i4.s -128 div.un ret }
  .method public static int32 ShlBy3(int32 a) cil managed { ldarg.0 ldc.i4.3 shl ret }
  .method public static int32 BranchOnCltUnR8(float64 a, float64 b) cil managed
  {
    ldarg.0
    ldarg.1
    clt.un
    brtrue LESS
    ldc.i4.1
    ret
  LESS:
    ldc.i4.2
    ret
  }
  .method public static int32 BranchOnCgtI4(int32 a, int32 b) cil managed
  {
    ldarg.0
    ldarg.1
    cgt
    brfalse NOT_GREATER
    ldc.i4.1
    ret
  NOT_GREATER:
    ldc.i4.2
    ret
  }
}

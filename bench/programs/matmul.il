// c = a * b for 256 x 256 doubles in flat row-major vectors, i-k-j order, entries small
// integers so the checksum is exact. Exits 100 when the sum of c is 79902720 (the same
// program as peers/matmul.cpp).
.assembly extern System.Private.CoreLib {}
.assembly matmul {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (float64[] a, float64[] b, float64[] c, int32 n, int32 i, int32 j, int32 k, float64 aik, float64 sum)
    ldc.i4 256 stloc.3
    ldloc.3 ldloc.3 mul newarr [System.Private.CoreLib]System.Double stloc.0
    ldloc.3 ldloc.3 mul newarr [System.Private.CoreLib]System.Double stloc.1
    ldloc.3 ldloc.3 mul newarr [System.Private.CoreLib]System.Double stloc.2
    ldc.i4.0 stloc.s i
  FILL_I:
    ldc.i4.0 stloc.s j
  FILL_J:
    ldloc.0 ldloc.s i ldloc.3 mul ldloc.s j add ldloc.s i ldloc.s j add ldc.i4.7 rem conv.r8 stelem.r8
    ldloc.1 ldloc.s i ldloc.3 mul ldloc.s j add ldloc.s i ldloc.s j mul ldc.i4.5 rem conv.r8 stelem.r8
    ldloc.s j ldc.i4.1 add dup stloc.s j ldloc.3 blt FILL_J
    ldloc.s i ldc.i4.1 add dup stloc.s i ldloc.3 blt FILL_I
    ldc.i4.0 stloc.s i
  MUL_I:
    ldc.i4.0 stloc.s k
  MUL_K:
    ldloc.0 ldloc.s i ldloc.3 mul ldloc.s k add ldelem.r8 stloc.s aik
    ldc.i4.0 stloc.s j
  MUL_J:
    ldloc.2 ldloc.s i ldloc.3 mul ldloc.s j add ldelema [System.Private.CoreLib]System.Double
    dup ldind.r8
    ldloc.s aik ldloc.1 ldloc.s k ldloc.3 mul ldloc.s j add ldelem.r8 mul
    add stind.r8
    ldloc.s j ldc.i4.1 add dup stloc.s j ldloc.3 blt MUL_J
    ldloc.s k ldc.i4.1 add dup stloc.s k ldloc.3 blt MUL_K
    ldloc.s i ldc.i4.1 add dup stloc.s i ldloc.3 blt MUL_I
    ldc.i4.0 stloc.s i
  SUM:
    ldloc.s sum ldloc.2 ldloc.s i ldelem.r8 add stloc.s sum
    ldloc.s i ldc.i4.1 add dup stloc.s i ldloc.3 ldloc.3 mul blt SUM
    ldloc.s sum ldc.r8 79902720 beq OK
    ldc.i4.1 ret
  OK: ldc.i4.s 100 ret
  }
}

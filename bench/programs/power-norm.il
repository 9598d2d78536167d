// spectral-norm(n) (n = args[0], default 1000): the power method on the infinite matrix
// A(i,j) = 1/((i+j)(i+j+1)/2 + i + 1), 10 rounds of u -> AtA u, v -> AtA v; prints
// sqrt(u.v / v.v) to 9 decimals like the peers' spectral-norm and exits 100.
.assembly extern System.Private.CoreLib {}
.assembly 'power-norm' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static float64 A(int32 i, int32 j) cil managed
  {
    ldc.r8 1.0
    ldarg.0 ldarg.1 add ldarg.0 ldarg.1 add ldc.i4.1 add mul ldc.i4.2 div ldarg.0 add ldc.i4.1 add conv.r8
    div ret
  }
  .method public static void MulAv(int32 n, float64[] v, float64[] av) cil managed
  {
    .locals init (int32 i, int32 j, float64 s)
    ldc.i4.0 stloc.0
    br I_TEST
  I_LOOP:
    ldc.r8 0 stloc.2
    ldc.i4.0 stloc.1
    br J_TEST
  J_LOOP:
    ldloc.2 ldloc.0 ldloc.1 call float64 Program::A(int32, int32) ldarg.1 ldloc.1 ldelem.r8 mul add stloc.2
    ldloc.1 ldc.i4.1 add stloc.1
  J_TEST:
    ldloc.1 ldarg.0 blt J_LOOP
    ldarg.2 ldloc.0 ldloc.2 stelem.r8
    ldloc.0 ldc.i4.1 add stloc.0
  I_TEST:
    ldloc.0 ldarg.0 blt I_LOOP
    ret
  }
  .method public static void MulAtv(int32 n, float64[] v, float64[] atv) cil managed
  {
    .locals init (int32 i, int32 j, float64 s)
    ldc.i4.0 stloc.0
    br I_TEST
  I_LOOP:
    ldc.r8 0 stloc.2
    ldc.i4.0 stloc.1
    br J_TEST
  J_LOOP:
    ldloc.2 ldloc.1 ldloc.0 call float64 Program::A(int32, int32) ldarg.1 ldloc.1 ldelem.r8 mul add stloc.2
    ldloc.1 ldc.i4.1 add stloc.1
  J_TEST:
    ldloc.1 ldarg.0 blt J_LOOP
    ldarg.2 ldloc.0 ldloc.2 stelem.r8
    ldloc.0 ldc.i4.1 add stloc.0
  I_TEST:
    ldloc.0 ldarg.0 blt I_LOOP
    ret
  }
  .method public static void MulAtAv(int32 n, float64[] v, float64[] out, float64[] tmp) cil managed
  {
    ldarg.0 ldarg.1 ldarg.3 call void Program::MulAv(int32, float64[], float64[])
    ldarg.0 ldarg.3 ldarg.2 call void Program::MulAtv(int32, float64[], float64[])
    ret
  }
  .method public static int32 Main(string[] args) cil managed
  {
    .entrypoint
    .locals init (int32 n, float64[] u, float64[] v, float64[] tmp, int32 i, float64 vBv, float64 vv)
    ldarg.0 ldc.i4 1000 call int32 BenchArgs::Size(string[], int32) stloc.0
    ldloc.0 newarr [System.Private.CoreLib]System.Double stloc.1
    ldloc.0 newarr [System.Private.CoreLib]System.Double stloc.2
    ldloc.0 newarr [System.Private.CoreLib]System.Double stloc.3
    ldc.i4.0 stloc.s i
    br FILL_TEST
  FILL:
    ldloc.1 ldloc.s i ldc.r8 1.0 stelem.r8
    ldloc.s i ldc.i4.1 add stloc.s i
  FILL_TEST:
    ldloc.s i ldloc.0 blt FILL
    ldc.i4.0 stloc.s i
  ROUND:
    ldloc.0 ldloc.1 ldloc.2 ldloc.3 call void Program::MulAtAv(int32, float64[], float64[], float64[])
    ldloc.0 ldloc.2 ldloc.1 ldloc.3 call void Program::MulAtAv(int32, float64[], float64[], float64[])
    ldloc.s i ldc.i4.1 add dup stloc.s i ldc.i4.s 10 blt ROUND
    ldc.i4.0 stloc.s i
    br SUM_TEST
  SUM:
    ldloc.s vBv ldloc.1 ldloc.s i ldelem.r8 ldloc.2 ldloc.s i ldelem.r8 mul add stloc.s vBv
    ldloc.s vv ldloc.2 ldloc.s i ldelem.r8 ldloc.2 ldloc.s i ldelem.r8 mul add stloc.s vv
    ldloc.s i ldc.i4.1 add stloc.s i
  SUM_TEST:
    ldloc.s i ldloc.0 blt SUM
    ldloc.s vBv ldloc.s vv div call float64 [System.Private.CoreLib]System.Math::Sqrt(float64)
    call void BenchArgs::WriteFixed9(float64)
    ldc.i4.s 100 ret
  }
}

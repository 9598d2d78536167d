// nbody: the sun and four gas giants advanced by 0.01 for n steps (args[0], default 1,000,000) in
// doubles, the bodies in one flat vector (x y z vx vy vz mass per body). Prints the energy before
// and after to 9 decimals like the peers' nbody and exits 100.
.assembly extern System.Private.CoreLib {}
.assembly nbody {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static void Advance(float64[] b, float64 dt) cil managed
  {
    .locals init (int32 i, int32 j, int32 bi, int32 bj, float64 dx, float64 dy, float64 dz, float64 d2, float64 mag)
    ldc.i4.0 stloc.s i
  I_LOOP:
    ldloc.s i ldc.i4.7 mul stloc.s bi
    ldloc.s i ldc.i4.1 add stloc.s j
    br J_TEST
  J_LOOP:
    ldloc.s j ldc.i4.7 mul stloc.s bj
    ldarg.0 ldloc.s bi ldc.i4.0 add ldelem.r8 ldarg.0 ldloc.s bj ldc.i4.0 add ldelem.r8 sub stloc.s dx
    ldarg.0 ldloc.s bi ldc.i4.1 add ldelem.r8 ldarg.0 ldloc.s bj ldc.i4.1 add ldelem.r8 sub stloc.s dy
    ldarg.0 ldloc.s bi ldc.i4.2 add ldelem.r8 ldarg.0 ldloc.s bj ldc.i4.2 add ldelem.r8 sub stloc.s dz
    ldloc.s dx ldloc.s dx mul ldloc.s dy ldloc.s dy mul add ldloc.s dz ldloc.s dz mul add stloc.s d2
    ldarg.1 ldloc.s d2 ldloc.s d2 call float64 [System.Private.CoreLib]System.Math::Sqrt(float64) mul div stloc.s mag
    ldarg.0 ldloc.s bi ldc.i4.3 add ldelema [System.Private.CoreLib]System.Double dup ldind.r8 ldloc.s dx ldarg.0 ldloc.s bj ldc.i4.6 add ldelem.r8 mul ldloc.s mag mul sub stind.r8
    ldarg.0 ldloc.s bi ldc.i4.4 add ldelema [System.Private.CoreLib]System.Double dup ldind.r8 ldloc.s dy ldarg.0 ldloc.s bj ldc.i4.6 add ldelem.r8 mul ldloc.s mag mul sub stind.r8
    ldarg.0 ldloc.s bi ldc.i4.5 add ldelema [System.Private.CoreLib]System.Double dup ldind.r8 ldloc.s dz ldarg.0 ldloc.s bj ldc.i4.6 add ldelem.r8 mul ldloc.s mag mul sub stind.r8
    ldarg.0 ldloc.s bj ldc.i4.3 add ldelema [System.Private.CoreLib]System.Double dup ldind.r8 ldloc.s dx ldarg.0 ldloc.s bi ldc.i4.6 add ldelem.r8 mul ldloc.s mag mul add stind.r8
    ldarg.0 ldloc.s bj ldc.i4.4 add ldelema [System.Private.CoreLib]System.Double dup ldind.r8 ldloc.s dy ldarg.0 ldloc.s bi ldc.i4.6 add ldelem.r8 mul ldloc.s mag mul add stind.r8
    ldarg.0 ldloc.s bj ldc.i4.5 add ldelema [System.Private.CoreLib]System.Double dup ldind.r8 ldloc.s dz ldarg.0 ldloc.s bi ldc.i4.6 add ldelem.r8 mul ldloc.s mag mul add stind.r8
    ldloc.s j ldc.i4.1 add stloc.s j
  J_TEST:
    ldloc.s j ldc.i4.5 blt J_LOOP
    ldloc.s i ldc.i4.1 add dup stloc.s i ldc.i4.5 blt I_LOOP
    ldc.i4.0 stloc.s i
  MOVE:
    ldloc.s i ldc.i4.7 mul stloc.s bi
    ldarg.0 ldloc.s bi ldc.i4.0 add ldelema [System.Private.CoreLib]System.Double dup ldind.r8 ldarg.1 ldarg.0 ldloc.s bi ldc.i4.3 add ldelem.r8 mul add stind.r8
    ldarg.0 ldloc.s bi ldc.i4.1 add ldelema [System.Private.CoreLib]System.Double dup ldind.r8 ldarg.1 ldarg.0 ldloc.s bi ldc.i4.4 add ldelem.r8 mul add stind.r8
    ldarg.0 ldloc.s bi ldc.i4.2 add ldelema [System.Private.CoreLib]System.Double dup ldind.r8 ldarg.1 ldarg.0 ldloc.s bi ldc.i4.5 add ldelem.r8 mul add stind.r8
    ldloc.s i ldc.i4.1 add dup stloc.s i ldc.i4.5 blt MOVE
    ret
  }
  .method public static float64 Energy(float64[] b) cil managed
  {
    .locals init (int32 i, int32 j, int32 bi, int32 bj, float64 e, float64 dx, float64 dy, float64 dz)
    ldc.i4.0 stloc.s i
  I_LOOP:
    ldloc.s i ldc.i4.7 mul stloc.s bi
    ldloc.s e ldc.r8 0.5 ldarg.0 ldloc.s bi ldc.i4.6 add ldelem.r8 mul ldarg.0 ldloc.s bi ldc.i4.3 add ldelem.r8 ldarg.0 ldloc.s bi ldc.i4.3 add ldelem.r8 mul ldarg.0 ldloc.s bi ldc.i4.4 add ldelem.r8 ldarg.0 ldloc.s bi ldc.i4.4 add ldelem.r8 mul add ldarg.0 ldloc.s bi ldc.i4.5 add ldelem.r8 ldarg.0 ldloc.s bi ldc.i4.5 add ldelem.r8 mul add mul add stloc.s e
    ldloc.s i ldc.i4.1 add stloc.s j
    br J_TEST
  J_LOOP:
    ldloc.s j ldc.i4.7 mul stloc.s bj
    ldarg.0 ldloc.s bi ldc.i4.0 add ldelem.r8 ldarg.0 ldloc.s bj ldc.i4.0 add ldelem.r8 sub stloc.s dx
    ldarg.0 ldloc.s bi ldc.i4.1 add ldelem.r8 ldarg.0 ldloc.s bj ldc.i4.1 add ldelem.r8 sub stloc.s dy
    ldarg.0 ldloc.s bi ldc.i4.2 add ldelem.r8 ldarg.0 ldloc.s bj ldc.i4.2 add ldelem.r8 sub stloc.s dz
    ldloc.s e ldarg.0 ldloc.s bi ldc.i4.6 add ldelem.r8 ldarg.0 ldloc.s bj ldc.i4.6 add ldelem.r8 mul ldloc.s dx ldloc.s dx mul ldloc.s dy ldloc.s dy mul add ldloc.s dz ldloc.s dz mul add call float64 [System.Private.CoreLib]System.Math::Sqrt(float64) div sub stloc.s e
    ldloc.s j ldc.i4.1 add stloc.s j
  J_TEST:
    ldloc.s j ldc.i4.5 blt J_LOOP
    ldloc.s i ldc.i4.1 add dup stloc.s i ldc.i4.5 blt I_LOOP
    ldloc.s e ret
  }
  .method public static int32 Main(string[] args) cil managed
  {
    .entrypoint
    .locals init (float64[] b, float64 solar, float64 px, float64 py, float64 pz, int32 i, int32 n)
    ldarg.0 ldc.i4 1000000 call int32 BenchArgs::Size(string[], int32) stloc.s n
    ldc.r8 4 ldc.r8 3.141592653589793 mul ldc.r8 3.141592653589793 mul stloc.1
    ldc.i4.s 35 newarr [System.Private.CoreLib]System.Double stloc.0
    ldloc.0 ldc.i4.s 0 ldc.r8 0 stelem.r8
    ldloc.0 ldc.i4.s 1 ldc.r8 0 stelem.r8
    ldloc.0 ldc.i4.s 2 ldc.r8 0 stelem.r8
    ldloc.0 ldc.i4.s 3 ldc.r8 0 ldc.r8 365.24 mul stelem.r8
    ldloc.0 ldc.i4.s 4 ldc.r8 0 ldc.r8 365.24 mul stelem.r8
    ldloc.0 ldc.i4.s 5 ldc.r8 0 ldc.r8 365.24 mul stelem.r8
    ldloc.0 ldc.i4.s 6 ldloc.1 stelem.r8
    ldloc.0 ldc.i4.s 7 ldc.r8 4.84143144246472090e+00 stelem.r8
    ldloc.0 ldc.i4.s 8 ldc.r8 -1.16032004402742839e+00 stelem.r8
    ldloc.0 ldc.i4.s 9 ldc.r8 -1.03622044471123109e-01 stelem.r8
    ldloc.0 ldc.i4.s 10 ldc.r8 1.66007664274403694e-03 ldc.r8 365.24 mul stelem.r8
    ldloc.0 ldc.i4.s 11 ldc.r8 7.69901118419740425e-03 ldc.r8 365.24 mul stelem.r8
    ldloc.0 ldc.i4.s 12 ldc.r8 -6.90460016972063023e-05 ldc.r8 365.24 mul stelem.r8
    ldloc.0 ldc.i4.s 13 ldc.r8 9.54791938424326609e-04 ldloc.1 mul stelem.r8
    ldloc.0 ldc.i4.s 14 ldc.r8 8.34336671824457987e+00 stelem.r8
    ldloc.0 ldc.i4.s 15 ldc.r8 4.12479856412430479e+00 stelem.r8
    ldloc.0 ldc.i4.s 16 ldc.r8 -4.03523417114321381e-01 stelem.r8
    ldloc.0 ldc.i4.s 17 ldc.r8 -2.76742510726862411e-03 ldc.r8 365.24 mul stelem.r8
    ldloc.0 ldc.i4.s 18 ldc.r8 4.99852801234917238e-03 ldc.r8 365.24 mul stelem.r8
    ldloc.0 ldc.i4.s 19 ldc.r8 2.30417297573763929e-05 ldc.r8 365.24 mul stelem.r8
    ldloc.0 ldc.i4.s 20 ldc.r8 2.85885980666130812e-04 ldloc.1 mul stelem.r8
    ldloc.0 ldc.i4.s 21 ldc.r8 1.28943695621391310e+01 stelem.r8
    ldloc.0 ldc.i4.s 22 ldc.r8 -1.51111514016986312e+01 stelem.r8
    ldloc.0 ldc.i4.s 23 ldc.r8 -2.23307578892655734e-01 stelem.r8
    ldloc.0 ldc.i4.s 24 ldc.r8 2.96460137564761618e-03 ldc.r8 365.24 mul stelem.r8
    ldloc.0 ldc.i4.s 25 ldc.r8 2.37847173959480950e-03 ldc.r8 365.24 mul stelem.r8
    ldloc.0 ldc.i4.s 26 ldc.r8 -2.96589568540237556e-05 ldc.r8 365.24 mul stelem.r8
    ldloc.0 ldc.i4.s 27 ldc.r8 4.36624404335156298e-05 ldloc.1 mul stelem.r8
    ldloc.0 ldc.i4.s 28 ldc.r8 1.53796971148509165e+01 stelem.r8
    ldloc.0 ldc.i4.s 29 ldc.r8 -2.59193146099879641e+01 stelem.r8
    ldloc.0 ldc.i4.s 30 ldc.r8 1.79258772950371181e-01 stelem.r8
    ldloc.0 ldc.i4.s 31 ldc.r8 2.68067772490389322e-03 ldc.r8 365.24 mul stelem.r8
    ldloc.0 ldc.i4.s 32 ldc.r8 1.62824170038242295e-03 ldc.r8 365.24 mul stelem.r8
    ldloc.0 ldc.i4.s 33 ldc.r8 -9.51592254519715870e-05 ldc.r8 365.24 mul stelem.r8
    ldloc.0 ldc.i4.s 34 ldc.r8 5.15138902046611451e-05 ldloc.1 mul stelem.r8
    ldc.i4.0 stloc.s i
  MOMENTUM:
    ldloc.s px ldloc.0 ldloc.s i ldc.i4.7 mul ldc.i4.3 add ldelem.r8 ldloc.0 ldloc.s i ldc.i4.7 mul ldc.i4.6 add ldelem.r8 mul add stloc.s px
    ldloc.s py ldloc.0 ldloc.s i ldc.i4.7 mul ldc.i4.4 add ldelem.r8 ldloc.0 ldloc.s i ldc.i4.7 mul ldc.i4.6 add ldelem.r8 mul add stloc.s py
    ldloc.s pz ldloc.0 ldloc.s i ldc.i4.7 mul ldc.i4.5 add ldelem.r8 ldloc.0 ldloc.s i ldc.i4.7 mul ldc.i4.6 add ldelem.r8 mul add stloc.s pz
    ldloc.s i ldc.i4.1 add dup stloc.s i ldc.i4.5 blt MOMENTUM
    ldloc.0 ldc.i4.3 ldloc.s px neg ldloc.1 div stelem.r8
    ldloc.0 ldc.i4.4 ldloc.s py neg ldloc.1 div stelem.r8
    ldloc.0 ldc.i4.5 ldloc.s pz neg ldloc.1 div stelem.r8
    ldloc.0 call float64 Program::Energy(float64[]) call void BenchArgs::WriteFixed9(float64)
    ldc.i4.0 stloc.s i
    br STEP_TEST
  STEP:
    ldloc.0 ldc.r8 0.01 call void Program::Advance(float64[], float64)
    ldloc.s i ldc.i4.1 add stloc.s i
  STEP_TEST:
    ldloc.s i ldloc.s n blt STEP
    ldloc.0 call float64 Program::Energy(float64[]) call void BenchArgs::WriteFixed9(float64)
    ldc.i4.s 100 ret
  }
}

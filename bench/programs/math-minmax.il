// n steps (args[0], default 100 million) of a linear-congruential int32 and int64 sequence: the
// smaller of each int32 value and its predecessor and the larger of each int64 value and its
// predecessor are added into an int64. Prints the total (the same program as
// peers/math-minmax.cpp) and exits 100.
.assembly extern System.Private.CoreLib {}
.assembly 'math-minmax' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int64 Run(int32 n) cil managed noinlining
  {
    .locals init (int64 s, int32 i, int32 x, int32 px, int64 y, int64 py)
    ldc.i4.1 stloc.2
    ldc.i8 1 stloc.s y
    br.s TEST
  BODY:
    ldloc.2 stloc.3
    ldloc.2 ldc.i4 1103515245 mul ldc.i4 12345 add stloc.2
    ldloc.s y stloc.s py
    ldloc.s y ldc.i8 6364136223846793005 mul ldc.i8 1442695040888963407 add stloc.s y
    ldloc.0 ldloc.2 ldloc.3 call int32 [System.Private.CoreLib]System.Math::Min(int32, int32) conv.i8 add
    ldloc.s y ldloc.s py call int64 [System.Private.CoreLib]System.Math::Max(int64, int64) ldc.i4.s 32 shr add stloc.0
    ldloc.1 ldc.i4.1 add stloc.1
  TEST:
    ldloc.1 ldarg.0 blt.s BODY
    ldloc.0 ret
  }

  .method public static int32 Main(string[] args) cil managed
  {
    .entrypoint
    ldarg.0 ldc.i4 100000000 call int32 BenchArgs::Size(string[], int32)
    call int64 Program::Run(int32) call void [System.Private.CoreLib]System.Console::WriteLine(int64)
    ldc.i4.s 100 ret
  }
}

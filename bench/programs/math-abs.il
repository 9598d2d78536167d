// n values (args[0], default 100 million) of a linear-congruential int32 sequence, each
// converted to a double, its absolute value truncated to an int64 and added up: the running
// value is an integer, so the loop measures Math.Abs itself. Prints the total (the same program
// as peers/math-abs.cpp) and exits 100.
.assembly extern System.Private.CoreLib {}
.assembly 'math-abs' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int64 Run(int32 n) cil managed noinlining
  {
    .locals init (int64 s, int32 i, int32 x)
    ldc.i4.1 stloc.2
    br.s TEST
  BODY:
    ldloc.2 ldc.i4 1103515245 mul ldc.i4 12345 add stloc.2
    ldloc.0 ldloc.2 conv.r8 call float64 [System.Private.CoreLib]System.Math::Abs(float64) conv.i8 add stloc.0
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

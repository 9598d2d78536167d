// A static int64 counter incremented n times (args[0], default 100 million) with
// Interlocked.Increment. Prints the counter (the same program as peers/interlocked.cpp) and
// exits 100.
.assembly extern System.Private.CoreLib {}
.assembly 'interlocked' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field public static int64 counter

  .method public static void Run(int32 n) cil managed noinlining
  {
    .locals init (int32 i)
    br.s TEST
  BODY:
    ldsflda int64 Program::counter call int64 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int64&) pop
    ldloc.0 ldc.i4.1 add stloc.0
  TEST:
    ldloc.0 ldarg.0 blt.s BODY
    ret
  }

  .method public static int32 Main(string[] args) cil managed
  {
    .entrypoint
    ldarg.0 ldc.i4 100000000 call int32 BenchArgs::Size(string[], int32) call void Program::Run(int32)
    ldsfld int64 Program::counter call void [System.Private.CoreLib]System.Console::WriteLine(int64)
    ldc.i4.s 100 ret
  }
}

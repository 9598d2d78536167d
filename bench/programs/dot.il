// The dot product of two int32 vectors of n elements (args[0], default 1 million) in an int64,
// 1000 passes, each pass's total written back into one element: a loop bounded by one array's
// length after a test that the other is no shorter, so both bounds checks can go. Prints the
// total (the same program as peers/dot.cpp) and exits 100.
.assembly extern System.Private.CoreLib {}
.assembly dot {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  // The sum of a[i] * b[i] over a's elements; 0 when b is shorter than a.
  .method public static int64 Pass(int32[] a, int32[] b) cil managed noinlining
  {
    .locals init (int64 s, int32 i)
    ldarg.1 ldlen conv.i4 ldarg.0 ldlen conv.i4 blt.s SHORT
    ldc.i4.0 stloc.1
    br.s TEST
  BODY:
    ldloc.0 ldarg.0 ldloc.1 ldelem.i4 conv.i8 ldarg.1 ldloc.1 ldelem.i4 conv.i8 mul add stloc.0
    ldloc.1 ldc.i4.1 add stloc.1
  TEST:
    ldloc.1 ldarg.0 ldlen conv.i4 blt.s BODY
    ldloc.0 ret
  SHORT:
    ldc.i8 0 ret
  }

  .method public static int32 Main(string[] args) cil managed
  {
    .entrypoint
    .locals init (int32 n, int32[] a, int32[] b, int32 i, int64 s, int32 p)
    ldarg.0 ldc.i4 1000000 call int32 BenchArgs::Size(string[], int32) stloc.0
    ldloc.0 ldc.i4.1 bge.s SIZED
    ldc.i4.1 stloc.0
  SIZED:
    ldloc.0 newarr [System.Private.CoreLib]System.Int32 stloc.1
    ldloc.0 newarr [System.Private.CoreLib]System.Int32 stloc.2
    br.s FILL_TEST
  FILL:
    ldloc.1 ldloc.3 ldloc.3 ldc.i4.7 mul ldc.i4 1000 rem ldc.i4 500 sub stelem.i4
    ldloc.2 ldloc.3 ldloc.3 ldc.i4.s 13 mul ldc.i4.s 100 rem ldc.i4.s 50 sub stelem.i4
    ldloc.3 ldc.i4.1 add stloc.3
  FILL_TEST:
    ldloc.3 ldloc.0 blt.s FILL
    br.s PASS_TEST
  PASS:
    ldloc.s s ldloc.1 ldloc.2 call int64 Program::Pass(int32[], int32[]) add stloc.s s
    ldloc.1 ldloc.s p ldloc.0 rem ldloc.s s conv.i4 stelem.i4
    ldloc.s p ldc.i4.1 add stloc.s p
  PASS_TEST:
    ldloc.s p ldc.i4 1000 blt.s PASS
    ldloc.s s call void [System.Private.CoreLib]System.Console::WriteLine(int64)
    ldc.i4.s 100 ret
  }
}

// Loops of platform-invoke calls for the interop benchmarks: each method makes `count` calls of
// one native function of the benchmark executable.
.assembly extern System.Private.CoreLib {}
.assembly InteropBench {}
.class public auto ansi InteropBench extends [System.Private.CoreLib]System.Object
{
  .method static pinvokeimpl("__Internal" as "bench_native_empty" cdecl) void Empty() cil managed preservesig {}
  .method static pinvokeimpl("__Internal" as "bench_native_empty" cdecl) void EmptySuppressed() cil managed preservesig
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.SuppressGCTransitionAttribute::.ctor() = (01 00 00 00)
  }
  .method static pinvokeimpl("__Internal" as "bench_native_int" cdecl) int32 TakeInt(int32 v) cil managed preservesig {}
  .method static pinvokeimpl("__Internal" as "bench_native_text" ansi cdecl) int32 TakeText(string s)
      cil managed preservesig {}

  .method public static void LoopEmpty(int32 count) cil managed
  {
  Loop:
    call void InteropBench::Empty()
    ldarg.0
    ldc.i4.1
    sub
    dup
    starg.s count
    brtrue.s Loop
    ret
  }

  .method public static void LoopEmptySuppressed(int32 count) cil managed
  {
  Loop:
    call void InteropBench::EmptySuppressed()
    ldarg.0
    ldc.i4.1
    sub
    dup
    starg.s count
    brtrue.s Loop
    ret
  }

  .method public static void LoopInt(int32 count) cil managed
  {
  Loop:
    ldarg.0
    call int32 InteropBench::TakeInt(int32)
    pop
    ldarg.0
    ldc.i4.1
    sub
    dup
    starg.s count
    brtrue.s Loop
    ret
  }

  .method public static void LoopText(string text, int32 count) cil managed
  {
  Loop:
    ldarg.0
    call int32 InteropBench::TakeText(string)
    pop
    ldarg.1
    ldc.i4.1
    sub
    dup
    starg.s count
    brtrue.s Loop
    ret
  }
}

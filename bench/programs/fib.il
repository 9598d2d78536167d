// fib(32) by naive recursion: calls and integer arithmetic. Exits 100 when the result is
// 2178309 (the same program as peers' fib).
.assembly extern System.Private.CoreLib {}
.assembly fib {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Fib(int32 n) cil managed
  {
    ldarg.0 ldc.i4.2 bge.s REC
    ldarg.0 ret
  REC:
    ldarg.0 ldc.i4.1 sub call int32 Program::Fib(int32)
    ldarg.0 ldc.i4.2 sub call int32 Program::Fib(int32)
    add ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    ldc.i4.s 32 call int32 Program::Fib(int32)
    ldc.i4 2178309 beq OK
    ldc.i4.1 ret
  OK: ldc.i4.s 100 ret
  }
}

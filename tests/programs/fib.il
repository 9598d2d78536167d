// fib(n) by naive recursion: Main checks fib(0..2), fib(10) and fib(25), whose calls reach depth
// 25 and number about 250 thousand. Returns 100 when all hold.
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
    ldc.i4.0 call int32 Program::Fib(int32) brtrue FAIL
    ldc.i4.1 call int32 Program::Fib(int32) ldc.i4.1 bne.un FAIL
    ldc.i4.2 call int32 Program::Fib(int32) ldc.i4.1 bne.un FAIL
    ldc.i4.s 10 call int32 Program::Fib(int32) ldc.i4.s 55 bne.un FAIL
    ldc.i4.s 25 call int32 Program::Fib(int32) ldc.i4 75025 bne.un FAIL
    ldc.i4.s 100 ret
  FAIL:
    ldc.i4.1 ret
  }
}

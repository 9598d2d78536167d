// The code-quality measurements (bench/jit/code-quality-bench.cpp): n dependent xorshift64 steps,
// which a compiler can neither vectorise nor fold, and naive recursive fib (calls, frames and
// integer arithmetic).
.class public auto ansi abstract sealed Quality.K extends [System.Private.CoreLib]System.Object
{
  .method public static uint64 Xorshift(uint64 x, int64 n) cil managed noinlining
  {
    br.s TEST
  LOOP:
    ldarg.0 ldarg.0 ldc.i4.s 13 shl xor starg.s 0
    ldarg.0 ldarg.0 ldc.i4.7 shr.un xor starg.s 0
    ldarg.0 ldarg.0 ldc.i4.s 17 shl xor starg.s 0
    ldarg.1 ldc.i4.1 conv.i8 sub starg.s 1
  TEST:
    ldarg.1 ldc.i4.0 conv.i8 bgt.s LOOP
    ldarg.0 ret
  }

  .method public static int32 Fib(int32 n) cil managed noinlining
  {
    ldarg.0 ldc.i4.2 bge.s REC
    ldarg.0 ret
  REC:
    ldarg.0 ldc.i4.1 sub call int32 Quality.K::Fib(int32)
    ldarg.0 ldc.i4.2 sub call int32 Quality.K::Fib(int32)
    add ret
  }
}

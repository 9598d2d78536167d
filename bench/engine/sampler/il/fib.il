// The sampled workload: the recursive Fibonacci number of n.
.assembly extern System.Private.CoreLib {}
.assembly SamplerBench {}
.class public auto ansi beforefieldinit Bench.Fib extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Fib(int32 n) cil managed noinlining
  {
    ldarg.0
    ldc.i4.2
    bge.s RECURSE
    ldarg.0
    ret
  RECURSE:
    ldarg.0
    ldc.i4.1
    sub
    call int32 Bench.Fib::Fib(int32)
    ldarg.0
    ldc.i4.2
    sub
    call int32 Bench.Fib::Fib(int32)
    add
    ret
  }
}

// fib(n) by naive recursion (n = args[0], default 32): calls and integer arithmetic. Prints the
// result like the peers' fib and exits 100.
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
  .method public static int32 Main(string[] args) cil managed
  {
    .entrypoint
    ldarg.0 ldc.i4.s 32 call int32 BenchArgs::Size(string[], int32)
    call int32 Program::Fib(int32)
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ldc.i4.s 100 ret
  }
}

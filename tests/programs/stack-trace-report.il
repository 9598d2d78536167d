// An exception nobody catches: the report names its type and message, then one line per managed
// frame from the throw outwards (the runtime-invoke wrapper that called Main left out), and the
// process exits with 1.
.assembly extern System.Private.CoreLib {}
.assembly 'stack-trace-report' {}

.namespace N
{
  .class public auto ansi C extends [System.Private.CoreLib]System.Object
  {
    .method public static void Inner() cil managed noinlining
    {
      .maxstack 8
      ldstr "boom"
      newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string)
      throw
    }

    .method public static void Outer(int32 depth) cil managed noinlining
    {
      .maxstack 8
      call void N.C::Inner()
      ret
    }

    .method public static int32 Main(string[] args) cil managed
    {
      .entrypoint
      .maxstack 8
      ldc.i4.3
      call void N.C::Outer(int32)
      ldc.i4 100
      ret
    }
  }
}

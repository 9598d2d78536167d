// Source positions in stack traces: methods whose bodies carry `.line` positions show file and
// line in a caught exception's trace when the program runs with --debug (the thrower at its throw,
// the caller at its call), a method without positions shows none, and without --debug no frame
// has them. Prints the trace; 100 when it ran to the end.
.assembly extern System.Private.CoreLib {}
.assembly 'stack-trace-lines' {}

.namespace N
{
  .class public auto ansi C extends [System.Private.CoreLib]System.Object
  {
    .method public static void Inner() cil managed noinlining
    {
      .maxstack 8
      .line 20:9 'src/lines.cs'
      ldstr "boom"
      newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string)
      .line 21:9
      throw
    }

    .method public static void Outer() cil managed noinlining
    {
      .maxstack 8
      .line 30:9
      call void N.C::Inner()
      ret
    }

    .method public static void Quiet() cil managed noinlining
    {
      .maxstack 8
      call void N.C::Outer()
      ret
    }

    .method public static int32 Main(string[] args) cil managed
    {
      .entrypoint
      .maxstack 8
      .try
      {
        call void N.C::Quiet()
        leave.s Done
      }
      catch [System.Private.CoreLib]System.Exception
      {
        callvirt instance string [System.Private.CoreLib]System.Exception::get_StackTrace()
        call void [System.Private.CoreLib]System.Console::WriteLine(string)
        leave.s Done
      }
    Done:
      ldc.i4 100
      ret
    }
  }
}

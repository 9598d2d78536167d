// An unhandled exception that wraps the one it caught: the report shows the inner exception and
// its frames after " ---> ", a line closing the inner trace, then the outer exception's frames.
.assembly extern System.Private.CoreLib {}
.assembly 'stack-trace-inner' {}

.namespace N
{
  .class public auto ansi Parser extends [System.Private.CoreLib]System.Object
  {
    .class nested public auto ansi Reader extends [System.Private.CoreLib]System.Object
    {
      .method public static int32 ReadDigit(char c) cil managed noinlining
      {
        .maxstack 8
        ldstr "not a digit"
        newobj instance void [System.Private.CoreLib]System.FormatException::.ctor(string)
        throw
      }
    }

    .method public static int32 Parse(string text) cil managed noinlining
    {
      .maxstack 8
      .locals init (class [System.Private.CoreLib]System.Exception V_caught)
      .try
      {
        ldc.i4.s 120
        call int32 N.Parser/Reader::ReadDigit(char)
        pop
        leave.s Done
      }
      catch [System.Private.CoreLib]System.FormatException
      {
        stloc.0
        ldstr "cannot parse"
        ldloc.0
        newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string,
            class [System.Private.CoreLib]System.Exception)
        throw
      }
    Done:
      ldc.i4.0
      ret
    }

    .method public static int32 Main() cil managed
    {
      .entrypoint
      .maxstack 8
      ldstr "x"
      call int32 N.Parser::Parse(string)
      ret
    }
  }
}

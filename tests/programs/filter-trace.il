// What a filter sees of the exception's stack trace: the frames from the throw through the
// filter's own method, each recorded once. The inner filter declines (it sees two frames), the
// outer one accepts (it sees three), and the catch then sees those three. Each failed check
// returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'filter-trace' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field public static string InnerSeen
  .field public static string OuterSeen

  .method public static void Thrower() cil managed noinlining
  {
    ldstr "seen"
    newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string)
    throw
  }

  .method public static void Middle() cil managed noinlining
  {
    .try {
      call void Program::Thrower()
      leave END
    }
    filter {
      callvirt instance string [System.Private.CoreLib]System.Object::ToString()
      stsfld string Program::InnerSeen
      ldc.i4.0
      endfilter
    }
    {
      pop
      leave END
    }
  END: ret
  }

  .method public static class [System.Private.CoreLib]System.Exception Outer() cil managed noinlining
  {
    .locals init (class [System.Private.CoreLib]System.Exception V_caught)
    .try {
      call void Program::Middle()
      leave END
    }
    filter {
      callvirt instance string [System.Private.CoreLib]System.Object::ToString()
      stsfld string Program::OuterSeen
      ldc.i4.1
      endfilter
    }
    {
      castclass [System.Private.CoreLib]System.Exception
      stloc.0
      leave END
    }
  END: ldloc.0
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class [System.Private.CoreLib]System.Exception V_caught)
    call class [System.Private.CoreLib]System.Exception Program::Outer()
    stloc.0
    ldloc.0
    brtrue.s CAUGHT
    ldc.i4.1
    ret
  CAUGHT:
    ldsfld string Program::InnerSeen
    ldstr "System.InvalidOperationException: seen\n   at Program.Thrower()\n   at Program.Middle()"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brtrue.s INNER_OK
    ldsfld string Program::InnerSeen
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.2
    ret
  INNER_OK:
    ldsfld string Program::OuterSeen
    ldstr "System.InvalidOperationException: seen\n   at Program.Thrower()\n   at Program.Middle()\n   at Program.Outer()"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brtrue.s OUTER_OK
    ldsfld string Program::OuterSeen
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.3
    ret
  OUTER_OK:
    ldloc.0
    callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    ldsfld string Program::OuterSeen
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brtrue.s CATCH_OK
    ldloc.0
    callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.4
    ret
  CATCH_OK:
    ldc.i4 100
    ret
  }
}

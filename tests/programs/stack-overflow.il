// Unbounded recursion: the thread's stack runs out. The process ends with the stack-overflow
// report (its innermost and outermost frames and a count of those between), never with a
// million-line trace or the blame of a native crash. With the argument "catch" the recursion runs
// inside a catch handler.
.assembly extern System.Private.CoreLib {}
.assembly 'stack-overflow' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Recurse(int32 depth) cil managed
  {
    ldarg.0
    ldc.i4.1
    add
    call int32 Program::Recurse(int32)
    ldc.i4.1
    add
    ret
  }

  .method public static int32 RecurseInCatch() cil managed
  {
    .try
    {
      newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor()
      throw
    }
    catch [System.Private.CoreLib]System.InvalidOperationException
    {
      pop
      ldc.i4.0
      call int32 Program::Recurse(int32)
      pop
      leave DONE
    }
  DONE:
    ldc.i4.0
    ret
  }

  .method public static int32 Main(string[] args) cil managed
  {
    .entrypoint
    ldarg.0
    ldlen
    brtrue IN_CATCH
    ldc.i4.0
    call int32 Program::Recurse(int32)
    ret
  IN_CATCH:
    call int32 Program::RecurseInCatch()
    ret
  }
}

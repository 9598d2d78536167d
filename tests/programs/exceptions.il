// A thrown exception reaches its catch clause, and finally blocks run on the way out.
.assembly extern System.Private.CoreLib {}
.assembly exceptions {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static void Thrower() cil managed
  {
    newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor()
    throw
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (int32 state)
    .try
    {
      .try
      {
        call void Program::Thrower()
        leave AFTER
      }
      finally
      {
        ldloc.0
        ldc.i4.1
        add
        stloc.0
        endfinally
      }
    }
    catch [System.Private.CoreLib]System.InvalidOperationException
    {
      pop
      ldloc.0
      ldc.i4.s 10
      add
      stloc.0
      leave AFTER
    }
  AFTER:
    ldloc.0
    ldc.i4.s 11
    beq OK
    ldloc.0
    ret
  OK:
    ldc.i4.s 100
    ret
  }
}

// The fixture of the stack-trace tests: a probe whose internal call the test registers (it walks
// the stack it is called on), callers of the core library's System namespace, and exceptions
// thrown and caught for the trace and counter tests.
.assembly extern System.Private.CoreLib {}
.assembly IcallTraces {}

.class public auto ansi abstract sealed Probe extends [System.Private.CoreLib]System.Object
{
  .method public static void Record() cil managed internalcall
  {
  }

  .method public static void CallRecord() cil managed noinlining
  {
    .maxstack 8
    call void Probe::Record()
    ret
  }

  .method public static void Outer() cil managed noinlining
  {
    .maxstack 8
    call void Probe::CallRecord()
    ret
  }

  // Environment.ProcessorCount asked from user code.
  .method public static int32 ProcessorCount() cil managed noinlining
  {
    .maxstack 8
    call int32 [System.Private.CoreLib]System.Environment::get_ProcessorCount()
    ret
  }

  .method public static void Thrower() cil managed noinlining
  {
    .maxstack 8
    ldstr "traced"
    newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string)
    throw
  }

  .method public static void Middle() cil managed noinlining
  {
    .maxstack 8
    call void Probe::Thrower()
    ret
  }

  // The exception Thrower throws, caught two frames up.
  .method public static class [System.Private.CoreLib]System.Exception Thrown() cil managed noinlining
  {
    .maxstack 8
    .locals init (class [System.Private.CoreLib]System.Exception V_caught)
    .try
    {
      call void Probe::Middle()
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Exception
    {
      stloc.0
      leave.s Done
    }
  Done:
    ldloc.0
    ret
  }

  // Throws and catches three exceptions; answers how many were caught.
  .method public static int32 ThrowThree() cil managed noinlining
  {
    .maxstack 8
    .locals init (int32 V_caught, int32 V_pass)
  Pass:
    .try
    {
      call void Probe::Thrower()
      leave.s Next
    }
    catch [System.Private.CoreLib]System.Exception
    {
      pop
      ldloc.0
      ldc.i4.1
      add
      stloc.0
      leave.s Next
    }
  Next:
    ldloc.1
    ldc.i4.1
    add
    dup
    stloc.1
    ldc.i4.3
    blt.s Pass
    ldloc.0
    ret
  }

  // A method compiled only by the counter test.
  .method public static int32 Fresh(int32 a, int32 b) cil managed noinlining
  {
    .maxstack 8
    ldarg.0
    ldarg.1
    mul
    ldarg.0
    add
    ret
  }
}
